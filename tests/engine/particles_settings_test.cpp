/*
 * Checks what the settings of a particle system do to its particles and how they survive copying
 * and loading from JSON. Tests set values on the system's modules, emit by burst, rate or Emit(),
 * and then read either the particles themselves or the draw data, where lifetime curves and the
 * emitter's position, rotation and scale have taken effect. MakeSystem() fixes the seed, so its
 * random ranges repeat from run to run. Expected motion is worked out for frames of 1/60 s.
 */
#include <cmath>

#include "engine/data/serialize.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_layer.h"
#include "particles_fixture.h"

namespace {
using namespace engine;
using enginetest::ParticlesTest;

void ExpectColorNear(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    EXPECT_NEAR(a.a, b.a, 1e-4f);
}

TEST(ParticleValuesTest, GradientsAndCurvesBlendBetweenKeys) {
    Gradient g;
    g.colorKeys = {{Color(0, 0, 1), 1}, {Color(1, 0, 0), 0}};  // any order
    // Gradient keys give the value first and the time second, the reverse of curve keys. A single
    // key holds for all times, so alpha is 1 in each case below.
    g.alphaKeys = {{1, 0.5f}};
    struct Case {
        float t;
        Color expected;
    };
    // Times before the first key or after the last take that key's colour; at 0.25, a quarter of
    // the way from red to blue gives (0.75, 0, 0.25).
    const Case cases[] = {{-1, {1, 0, 0, 1}}, {0, {1, 0, 0, 1}}, {0.25f, {0.75f, 0, 0.25f, 1}}, {1, {0, 0, 1, 1}},
                          {2, {0, 0, 1, 1}}};
    for (const Case& c : cases) ExpectColorNear(g.Evaluate(c.t), c.expected);
    ExpectColorNear(Gradient{}.Evaluate(0.3f), Color::White());

    // Sorted by time the keys are (0, 0), (0.5, 2) and (1, 1), so 0.75 lies halfway between 2 and
    // 1 and gives 1.5.
    ParticleCurve curve{{{0.5f, 2}, {0, 0}, {1, 1}}};
    const std::pair<float, float> points[] = {{-1, 0}, {0.25f, 1}, {0.5f, 2}, {0.75f, 1.5f}, {3, 1}};
    for (auto [t, v] : points) EXPECT_NEAR(curve.Evaluate(t), v, 1e-5f) << "at " << t;
    // A curve without keys is 1, a factor that leaves the start size as it was.
    EXPECT_EQ(ParticleCurve{}.Evaluate(0.7f), 1);
}

TEST_F(ParticlesTest, ColourAndSizeFollowTheLifetimeCurves) {
    auto ps = MakeSystem();
    ps->main().startColor = Color(1, 1, 1, 0.5f);
    ps->main().startSize = 2;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().color.colorKeys = {{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}};
    ps->colorOverLifetime().color.alphaKeys = {{1, 0}, {0, 1}};
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().size.keys = {{0, 1}, {1, 0}};
    AddBurst(*ps, 0, 1);
    ps->Play();
    struct Case {
        int frame;
        Color color;
        float size;
    };
    // Curves multiply the start values. At frame 15 a quarter of the 1 s life has passed: alpha is
    // 0.5 * 0.75 = 0.375 and size 2 * 0.75 = 1.5.
    const Case cases[] = {{15, {0.75f, 0, 0.25f, 0.375f}, 1.5f}, {30, {0.5f, 0, 0.5f, 0.25f}, 1.0f},
                          {45, {0.25f, 0, 0.75f, 0.125f}, 0.5f}};
    int frame = 0;
    for (const Case& c : cases) {
        E().StepFrames(c.frame - frame);
        frame = c.frame;
        auto draw = Draw(*ps);
        ASSERT_EQ(draw.size(), 1u);
        ExpectColorNear(draw[0].color, c.color);
        EXPECT_NEAR(draw[0].size.x, c.size, 1e-4f) << "frame " << c.frame;
        EXPECT_NEAR(draw[0].size.y, c.size, 1e-4f);
    }

    // The same living particle gets its start colour and size back without a step, because the
    // curves are applied when draw data is made and not stored in the particle.
    ps->colorOverLifetime().enabled = false;
    ps->sizeOverLifetime().enabled = false;
    auto plain = Draw(*ps);
    ExpectColorNear(plain[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(plain[0].size.x, 2);
}

TEST_F(ParticlesTest, RotationStartsAndTurnsOverLifetime) {
    auto ps = MakeSystem();
    ps->main().startRotation = 10;
    ps->rotationOverLifetime().enabled = true;
    ps->rotationOverLifetime().angularVelocity = 90;
    AddBurst(*ps, 0, 1);
    ps->Play();
    E().StepFrames(30);
    // 10 degrees at the start plus 90 per second for 0.5 s.
    EXPECT_NEAR(Draw(*ps)[0].rotation, 55, 1e-3f);

    ParticleDrawData quad{{1, 1, 0}, {2, 1}, 90, Color::White()};
    auto corners = ParticleQuadCorners(quad);
    // The corner at (-1, -0.5) from the centre turns counterclockwise to (0.5, -1), which is (1.5,
    // 0) once the centre (1, 1) is added. The order is bottom left, top left, top right, bottom
    // right of the unturned quad.
    const Vec3 expected[] = {{1.5f, 0, 0}, {0.5f, 0, 0}, {0.5f, 2, 0}, {1.5f, 2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-5f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-5f) << "corner " << i;
    }
}

TEST_F(ParticlesTest, WorldParticlesStayAndLocalParticlesFollowAMovingEmitter) {
    auto local = MakeSystem("local");
    auto world = MakeSystem("world");
    world->main().simulationSpace = ParticleSystemSimulationSpace::World;
    for (auto& ps : {local, world}) {
        ps->main().startSpeed = 6;  // upwards: the shape is off
        ps->main().startLifetime = 10;
        AddBurst(*ps, 0, 1);
        ps->transform().SetPosition({1, 0, 0});
        ps->Play();
    }
    E().StepFrames(10);
    for (auto& ps : {local, world}) ps->transform().SetPosition({4, 2, 0});
    E().StepFrames(20);  // 30 frames of flight: 3 units up

    Vec3 l = Draw(*local)[0].position, w = Draw(*world)[0].position;
    // The local particle is 3 above the emitter's new place, (4, 2), and the world one 3 above its
    // birthplace, (1, 0).
    EXPECT_NEAR(l.x, 4, 1e-4f);
    EXPECT_NEAR(l.y, 5, 1e-4f);
    EXPECT_NEAR(w.x, 1, 1e-4f);
    EXPECT_NEAR(w.y, 3, 1e-4f);
}

TEST_F(ParticlesTest, GravityPullsDownInWorldSpaceWhateverTheEmitterPose) {
    struct Case {
        Vec3 parentRotation;
        Vec3 parentScale;
        ParticleSystemSimulationSpace space;
    };
    // A turned or shrunken parent would bend or scale the fall if gravity were applied in the
    // emitter's own axes and units; the world position must drop by about 4.9 in each case.
    const Case cases[] = {{{0, 0, 90}, {1, 1, 1}, ParticleSystemSimulationSpace::Local},
                          {{0, 0, 30}, {0.01f, 0.01f, 0.01f}, ParticleSystemSimulationSpace::Local},
                          {{0, 0, 30}, {0.01f, 0.01f, 0.01f}, ParticleSystemSimulationSpace::World}};
    E();
    for (const Case& c : cases) {
        auto parent = GameObject::Create("posed");
        parent->transform().SetEulerAngles(c.parentRotation);
        parent->transform().SetLocalScale(c.parentScale);
        auto ps = MakeSystem("fx", &parent->transform());
        // Hierarchy lets the parent's scale of 0.01 reach the particles, so in local space the
        // same fall is 100 times as long.
        ps->main().scalingMode = ParticleSystemScalingMode::Hierarchy;
        ps->main().simulationSpace = c.space;
        ps->main().gravityModifier = 1;
        ps->main().startLifetime = 10;
        AddBurst(*ps, 0, 1);
        ps->Play();
        E().StepFrames(60);
        Vec3 p = Draw(*ps)[0].position;
        EXPECT_NEAR(p.x, 0, 1e-3f);
        // Adding speed frame by frame differs from 0.5 * g * t * t by about 9.81 / 60 / 2 = 0.08
        // after 1 s, which fits the tolerance of 0.1.
        EXPECT_NEAR(p.y, -9.81f * 0.5f, 0.1f);  // stepped: within a frame's worth of the exact fall
        Destroy(parent);
    }
}

TEST_F(ParticlesTest, ScalingModeDecidesWhatTheParentScaleReaches) {
    struct Case {
        ParticleSystemScalingMode mode;
        float size;    // drawn quad size
        float height;  // world height after 1 s at speed 100
        float shapeX;  // world x of a particle from the edge's end
    };
    // The canvas scale of 0.01 reaches size, flight and spawn place in Hierarchy mode, none of
    // them in Local mode and just the spawn place in Shape mode. In the first, 100 units of flight
    // become 1.
    const Case cases[] = {{ParticleSystemScalingMode::Hierarchy, 0.01f, 1, 0.01f},
                          {ParticleSystemScalingMode::Local, 1, 100, 1},
                          {ParticleSystemScalingMode::Shape, 1, 100, 0.01f}};
    E();
    for (const Case& c : cases) {
        auto canvas = GameObject::Create("canvas");
        canvas->transform().SetLocalScale({0.01f, 0.01f, 1});
        auto ps = MakeSystem("fx", &canvas->transform());
        ps->main().scalingMode = c.mode;
        ps->main().startSpeed = 100;
        ps->main().startLifetime = 10;
        ps->shape().enabled = true;
        ps->shape().shapeType = ParticleSystemShapeType::Edge;
        ps->shape().radius = 1;
        ps->Play();
        // An edge of radius 1 ends at x = 1, and it takes many particles for the largest x to come
        // within 5 percent of that end.
        ps->Emit(200);
        float maxX = 0;
        for (auto& d : Draw(*ps)) maxX = std::max(maxX, d.position.x);
        EXPECT_NEAR(maxX, c.shapeX, c.shapeX * 0.05f);
        E().StepFrames(60);
        auto d = Draw(*ps)[0];
        EXPECT_NEAR(d.size.x, c.size, 1e-5f);
        EXPECT_NEAR(d.position.y, c.height, c.height * 1e-3f);
        Destroy(canvas);
    }
}

TEST_F(ParticlesTest, ShapesPlaceAndAimParticles) {
    struct Case {
        ParticleSystemShapeType type;
        std::function<bool(const Particle&)> fits;
    };
    auto dir = [](const Particle& p) { return p.velocity.Normalized(); };
    const Case cases[] = {
        {ParticleSystemShapeType::None,
         [&](const Particle& p) { return p.position == Vec3{} && std::fabs(dir(p).y - 1) < 1e-5f; }},
        {ParticleSystemShapeType::Circle,  // radius 2, quarter arc
         [&](const Particle& p) {
             // An arc of 90 degrees keeps both direction components at or above 0, and a cross
             // product of 0 means the flight runs along the line from the centre through the
             // particle.
             Vec3 d = dir(p);
             return p.position.Length() <= 2.0001f && d.x >= -1e-5f && d.y >= -1e-5f &&
                    Vec3::Cross(d, p.position).Length() < 1e-4f;
         }},
        {ParticleSystemShapeType::Cone,  // base half width 2, 30 degrees
         [&](const Particle& p) {
             // Flight stays within 30 degrees of straight up, so its y is at least cos 30 = 0.866,
             // and it leans to the side on which the particle starts.
             Vec3 d = dir(p);
             return p.position.y == 0 && std::fabs(p.position.x) <= 2 && d.y >= std::cos(30 * kDeg2Rad) - 1e-5f &&
                    d.x * p.position.x >= 0;
         }},
        {ParticleSystemShapeType::Box,  // 4 x 2
         [&](const Particle& p) {
             return std::fabs(p.position.x) <= 2 && std::fabs(p.position.y) <= 1 && std::fabs(dir(p).y - 1) < 1e-5f;
         }},
        {ParticleSystemShapeType::Edge,  // half length 2
         [&](const Particle& p) {
             return p.position.y == 0 && std::fabs(p.position.x) <= 2 && std::fabs(dir(p).y - 1) < 1e-5f;
         }},
    };
    for (const Case& c : cases) {
        auto ps = MakeSystem();
        ps->main().startSpeed = 1;
        ParticleShapeModule& s = ps->shape();
        s.enabled = true;
        s.shapeType = c.type;
        s.radius = 2;
        s.arc = 90;
        s.angle = 30;
        s.boxSize = {4, 2, 0};
        // No frame is stepped, so positions are the spawn places and velocities the starting ones.
        ps->Emit(200);
        float spread = 0;
        for (const Particle& p : ps->particles()) {
            EXPECT_TRUE(c.fits(p)) << "shape " << static_cast<int>(c.type) << " at " << p.position.x << ", "
                                   << p.position.y;
            spread = std::max(spread, p.position.Length());
        }
        if (c.type != ParticleSystemShapeType::None) {
            // Several of the limits above would also hold if all particles sat at the origin; this
            // check makes sure that they spread out.
            EXPECT_GT(spread, 1.5f) << "shape " << static_cast<int>(c.type);
        }
        Destroy(&ps->gameObject());
    }
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
    auto make = [&](uint32_t seed) {
        auto ps = MakeSystem();
        ps->randomSeed = seed;
        ps->main().startLifetime = ParticleValue::Between(1, 2);
        ps->main().startSpeed = ParticleValue::Between(1, 3);
        ps->main().startColor = ParticleColor::Between(Color(1, 0, 0), Color(0, 0, 1));
        ps->shape().enabled = true;
        ps->shape().shapeType = ParticleSystemShapeType::Circle;
        ps->emission().rateOverTime = 30;
        ps->Play();
        return ps;
    };
    auto a = make(5), b = make(5), c = make(6);
    // 20 frames at rate 30 give the 10 particles due at 0 to 0.3 s, and the shortest lifetime is 1
    // s, so all of them are there to compare.
    E().StepFrames(20);
    ASSERT_EQ(a->particleCount(), 10);
    ASSERT_EQ(b->particleCount(), 10);
    bool differs = false;
    for (int i = 0; i < 10; ++i) {
        // Compared exactly, without a tolerance: systems with one seed must draw the same numbers
        // in the same order, even while others step in the same frames.
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
        EXPECT_EQ(a->particles()[i].lifetime, b->particles()[i].lifetime);
        EXPECT_EQ(a->particles()[i].startColor, b->particles()[i].startColor);
        differs |= !(a->particles()[i].position == c->particles()[i].position);
    }
    EXPECT_TRUE(differs);
}

TEST_F(ParticlesTest, CopiesKeepTheirSettings) {
    auto ps = MakeSystem("burst");
    auto child = MakeSystem("sparks", &ps->transform());
    // A reference, so the lines below change the system itself. They move settings away from what
    // MakeSystem() left, since a field the copy forgot could otherwise still compare equal.
    ParticleMainModule& m = ps->main();
    m.duration = 1.5f;
    m.looping = false;
    m.startDelay = 0.25f;
    m.startLifetime = 0.8f;
    m.startSpeed = ParticleValue::Between(2, 4);
    m.startSize = ParticleValue::Between(0.1f, 0.3f);
    m.startRotation = 45;
    m.startColor = ParticleColor::Between(Color(1, 0.5f, 0), Color(1, 1, 0, 0.5f));
    m.gravityModifier = 0.5f;
    m.simulationSpace = ParticleSystemSimulationSpace::World;
    m.simulationSpeed = 1.5f;
    m.scalingMode = ParticleSystemScalingMode::Hierarchy;
    m.maxParticles = 64;
    ps->emission().rateOverTime = ParticleValue::Between(5, 8);
    AddBurst(*ps, 0.1f, ParticleValue::Between(10, 20), 3, 0.2f);
    ps->shape() = {true, ParticleSystemShapeType::Box, 0.5f, 10, 180, {2, 3, 0}};
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().color.colorKeys = {{Color(1, 0, 0), 0}, {Color(0, 1, 0), 1}};
    ps->colorOverLifetime().color.alphaKeys = {{0.5f, 0.3f}};
    ps->sizeOverLifetime() = {true, ParticleCurve{{{0, 0}, {0.2f, 1}, {1, 0}}}};
    ps->rotationOverLifetime() = {true, ParticleValue::Between(-90, 90)};
    ps->randomSeed = 99;
    child->main().startColor = Color(0, 1, 1);
    // The layer list is not part of the system but shared, so it is set back below, after the last
    // check that reads a layer name.
    SortingLayer::SetLayers({{"Default", 0}, {"Effects", 3}});
    auto sparkle = std::make_shared<Material>(Shader::Find("Particles/Additive"));
    auto renderer = ps->GetComponent<ParticleSystemRenderer>();
    renderer->SetMaterialAsset(sparkle);
    renderer->SetSortingLayerName("Effects");
    renderer->SetSortingOrder(4);

    // Instantiating the component copies its whole game object, with the renderer and the child,
    // and returns the copied system.
    auto copy = Instantiate(*ps);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->main() == ps->main());
    EXPECT_TRUE(copy->emission() == ps->emission());
    EXPECT_TRUE(copy->shape() == ps->shape());
    EXPECT_TRUE(copy->colorOverLifetime() == ps->colorOverLifetime());
    EXPECT_TRUE(copy->sizeOverLifetime() == ps->sizeOverLifetime());
    EXPECT_TRUE(copy->rotationOverLifetime() == ps->rotationOverLifetime());
    EXPECT_EQ(copy->randomSeed, 99u);
    EXPECT_FALSE(copy->useAutoRandomSeed);
    // Checked against the number itself: the module comparison above would also pass if both sides
    // had lost the value.
    EXPECT_FLOAT_EQ(copy->main().startLifetime.constant, 0.8f);
    auto copiedRenderer = copy->GetComponent<ParticleSystemRenderer>();
    // The copy points to the same material object and does not get one of its own.
    EXPECT_EQ(copiedRenderer->sharedMaterial(), sparkle);
    EXPECT_EQ(copiedRenderer->sortingLayerName(), "Effects");
    EXPECT_EQ(copiedRenderer->sortingOrder(), 4);
    SortingLayer::SetLayers({});
    // A system brings a renderer when it is added; in a copy there must still be one, not that one
    // and the copied one together.
    EXPECT_EQ(copy->gameObject().GetComponents<ParticleSystemRenderer>().size(), 1u);
    auto copiedChild = copy->transform().Find("sparks")->gameObject().GetComponent<ParticleSystem>();
    EXPECT_EQ(copiedChild->main().startColor.color, Color(0, 1, 1));

    EXPECT_TRUE(copy->isPlaying());  // plays on awake, as the original did when it was made
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, DataFilesDescribeSystems) {
    // A list of two stands for a random range, as in startLifetime, and for colours each end may
    // be a hex string or an array. Settings left out, such as playOnAwake, keep their defaults.
    WriteFile("Resources/Fx/Spark.template.json", R"({ "root": { "name": "Spark", "components": [
        { "type": "ParticleSystem",
          "main": { "duration": 1, "looping": false, "startLifetime": [0.5, 1.5], "startSpeed": 2,
                    "startColor": ["#FF0000", [0, 0, 1, 0.5]], "startSize": 0.2,
                    "simulationSpace": "World", "scalingMode": "Hierarchy", "maxParticles": 50 },
          "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 12 } ] },
          "shape": { "shapeType": "Circle", "radius": 0.5 },
          "colorOverLifetime": { "enabled": true,
                                 "color": { "alphaKeys": [ { "alpha": 1, "time": 0 }, { "alpha": 0, "time": 1 } ] } },
          "sizeOverLifetime": { "enabled": true, "size": { "keys": [[0, 1], [1, 0]] } } },
        { "type": "ParticleSystemRenderer", "material": "Materials/Sparkle", "sortingOrder": 3 } ] } })");
    WriteFile("Resources/Materials/Sparkle.mat.json", R"({ "shader": "Particles/Additive" })");
    // One unusable field beside a good one, to show that the rest of the component still loads.
    WriteFile("Resources/Fx/Broken.template.json", R"({ "root": { "name": "Broken", "components": [
        { "type": "ParticleSystem", "main": { "startSpeed": "fast", "startSize": 3 } } ] } })");
    E();

    auto spark = InstantiateTemplate("Fx/Spark");
    ASSERT_TRUE(spark);
    auto ps = spark->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    const ParticleMainModule& m = ps->main();
    EXPECT_FALSE(m.looping);
    EXPECT_EQ(m.startLifetime, ParticleValue::Between(0.5f, 1.5f));
    EXPECT_EQ(m.startSpeed, ParticleValue(2));
    EXPECT_EQ(m.startColor, ParticleColor::Between(Color(1, 0, 0), Color(0, 0, 1, 0.5f)));
    EXPECT_EQ(m.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(m.scalingMode, ParticleSystemScalingMode::Hierarchy);
    EXPECT_EQ(m.maxParticles, 50);
    ASSERT_EQ(ps->emission().bursts.size(), 1u);
    EXPECT_EQ(ps->emission().bursts[0].count, ParticleValue(12));
    EXPECT_EQ(ps->shape().shapeType, ParticleSystemShapeType::Circle);
    // Alpha and size both fall from 1 to 0, so halfway gives 0.5 and a quarter of the way 0.75.
    EXPECT_NEAR(ps->colorOverLifetime().color.Evaluate(0.5f).a, 0.5f, 1e-5f);
    EXPECT_NEAR(ps->sizeOverLifetime().size.Evaluate(0.25f), 0.75f, 1e-5f);
    ASSERT_EQ(spark->GetComponents<ParticleSystemRenderer>().size(), 1u);  // the file's, not a second one
    auto renderer = spark->GetComponent<ParticleSystemRenderer>();
    EXPECT_EQ(renderer->sortingOrder(), 3);
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->shader(), Shader::Find("Particles/Additive"));
    EXPECT_TRUE(ps->isPlaying());
    // The burst at 0 s falls in the first frame, and its 12 particles fit under the cap of 50.
    E().Step();
    EXPECT_EQ(ps->particleCount(), 12);
    // Has to come before the broken template is made, which is meant to log an error.
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));

    auto broken = InstantiateTemplate("Fx/Broken");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "expected a number or [min, max]"));
    // startSize follows the bad field in the file and is still read, while startSpeed stays at 5,
    // its value when nothing is loaded.
    EXPECT_EQ(broken->GetComponent<ParticleSystem>()->main().startSize, ParticleValue(3));
    EXPECT_EQ(broken->GetComponent<ParticleSystem>()->main().startSpeed, ParticleValue(5));
}

}  // namespace
