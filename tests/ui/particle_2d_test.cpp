// The 2D particle emitter on its own: settings, emission, ageing, the quads of its mesh.
#include "tests/engine/test_fixture.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "ui/particle_2d.h"

namespace {
using namespace engine;
using enginetest::EngineTest;
// These tests call AdvanceTime themselves, so time passes for the emitter only in the steps
// written here.
constexpr float kFrame = 1.0f / 60;

// Settings without any spread, so every particle is the same.
Particle2DConfig Steady() {
    Particle2DConfig c;
    c.lifespanVariance = 0;
    c.startSizeVariance = 0;
    c.endSizeVariance = 0;
    c.emitAngleVariance = 0;
    c.speedVariance = 0;
    return c;
}

class Particle2DTest : public EngineTest {
protected:
    Particle2DTest() { E(); }
    // An emitter on its own object at `at`, set up with `config`.
    Particle2D& Make(const Particle2DConfig& config, Vec3 at = {}) {
        holder = GameObject::Create("emitter");
        holder->transform().SetPosition(at);
        // This frees the emitter of an earlier call, so a reference returned by Make, or one taken
        // to its vertices or uvs, must not be used after the next Make.
        emitter = std::make_unique<Particle2D>();
        emitter->Init(holder->transform(), true);
        emitter->SetParticle2DConfigVO(config, false);
        return *emitter;
    }
    // For one particle that keeps still for a long life: a very short one-shot emission.
    Particle2D& MakeOne(Particle2DConfig c, Vec3 at, Vec3 scale) {
        // Ten slots and a life of 10 s give a rate of 10 / 10 = 1 particle a second. An emission
        // of 0.001 s therefore yields just the one particle that the first step makes.
        c.isLooop = false;
        c.defaultDuration = 0.001f;
        c.lifespan = 10;
        c.maxParticles = 10;
        c.speed = 0;
        Particle2D& e = Make(c, at);
        holder->transform().SetLocalScale(scale);
        return e;
    }
    // The centre of particle `slot`'s quad in the world.
    Vec3 QuadCentreInWorld(int slot) const {
        // A quad takes four vertices from slot * 4 on, and its corners 0 and 2 lie on a diagonal,
        // so their mean is the centre. The z is left out because it holds a depth for the slot,
        // not a part of the particle's position.
        const auto& v = emitter->vertices();
        Vec3 local = (v[slot * 4] + v[slot * 4 + 2]) * 0.5f;
        return holder->transform().TransformPoint({local.x, local.y, 0});
    }
    Ref<GameObject> holder;
    std::unique_ptr<Particle2D> emitter;
};

TEST_F(Particle2DTest, SettingsSizeThePoolAndTheRate) {
    struct Case {
        int maxParticles;
        float lifespan;
        int capacity;
        float rate;
    } cases[] = {
        {500, 2, 500, 250},           // the defaults
        {20000, 2, 16383, 8191.5f},   // the pool's limit
        {0, 2, 0, 0},                 // no pool: no rate
        {500, 0, 500, 10},            // no life: the rate of the set-up stays
    };
    for (const Case& k : cases) {
        Particle2DConfig c = Steady();
        c.maxParticles = k.maxParticles;
        c.lifespan = k.lifespan;
        Particle2D& e = Make(c);
        EXPECT_EQ(e.capacity(), k.capacity) << k.maxParticles;
        // The rate is the pool divided by the life, taken after the limit: 16383 / 2 = 8191.5 and
        // not 20000 / 2. A life of 0 cannot be divided by, so the rate is left at 10.
        EXPECT_FLOAT_EQ(e.emissionRate, k.rate) << k.maxParticles << " " << k.lifespan;
        // Each slot has four vertices and two triangles, six indices, set aside up front whether
        // or not a particle lives in it.
        EXPECT_EQ(e.vertices().size(), static_cast<size_t>(k.capacity) * 4);
        EXPECT_EQ(e.mesh()->triangles().size(), static_cast<size_t>(k.capacity) * 6);
        e.Play();
        EXPECT_TRUE(e.isPlayed());
        e.AdvanceTime(kFrame);
        bool emits = k.capacity > 0 && k.lifespan > 0;
        EXPECT_EQ(e.numParticles() > 0, emits) << "the first step after a play makes a particle";
        // These 30 steps cover 0.5 s, less than the life of 2 s. A looping emitter that can emit
        // is still running by then, while one without a pool or a life already counts as over.
        for (int i = 0; i < 30; ++i) e.AdvanceTime(kFrame);
        if (!emits) {
            EXPECT_EQ(e.numParticles(), 0);
        }
        EXPECT_EQ(e.isOver(), !emits);
    }
}

TEST_F(Particle2DTest, AOneShotEmitterStopsAfterItsDurationAndCompletesOnce) {
    Particle2DConfig c = Steady();
    c.isLooop = false;
    c.defaultDuration = 1;
    c.lifespan = 0.5f;
    Particle2D& e = Make(c);
    int completed = 0;
    e.OnComplete = [&] { ++completed; };
    int frame = 0;
    // 62 steps are about 1.03 s, just past the duration of 1 s, so the emission has ended while
    // the youngest particles still have most of their 0.5 s left.
    for (; frame < 62; ++frame) e.AdvanceTime(kFrame);
    EXPECT_FALSE(e.isEmitting());
    EXPECT_GT(e.numParticles(), 0);
    int before = e.numParticles();
    // The last particles should go near 1.5 s, around step 90. The limit of 200 only keeps a
    // failing emitter from looping forever.
    while (e.numParticles() > 0 && frame < 200) {
        EXPECT_EQ(completed, 0);
        e.AdvanceTime(kFrame);
        EXPECT_LE(e.numParticles(), before) << "no particle after the emission time";
        before = e.numParticles();
        ++frame;
    }
    EXPECT_EQ(completed, 1) << "in the step that removed the last particle";
    EXPECT_TRUE(e.isOver());
    for (int i = 0; i < 10; ++i) e.AdvanceTime(kFrame);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(e.isPlaying());

    e.Play();  // a new emission at any time
    e.AdvanceTime(kFrame);
    EXPECT_GT(e.numParticles(), 0);
}

TEST_F(Particle2DTest, StopEndsTheEmissionAndClearEmptiesTheMeshAtOnce) {
    Particle2DConfig c = Steady();
    c.lifespan = 0.5f;
    Particle2D& e = Make(c);
    // Ten steps are 0.17 s. No particle reaches its life of 0.5 s by the step after Stop, so an
    // unchanged count means that none was born and none removed.
    for (int i = 0; i < 10; ++i) e.AdvanceTime(kFrame);
    int living = e.numParticles();
    ASSERT_GT(living, 0);
    e.Stop(false);
    e.AdvanceTime(kFrame);
    EXPECT_EQ(e.numParticles(), living) << "living particles finish their lives";
    // 40 steps are 0.67 s, longer than a whole life, so even the youngest particle is gone.
    for (int i = 0; i < 40; ++i) e.AdvanceTime(kFrame);
    EXPECT_EQ(e.numParticles(), 0);

    e.Play();
    for (int i = 0; i < 10; ++i) e.AdvanceTime(kFrame);
    e.Stop(true);
    EXPECT_EQ(e.numParticles(), 0);
    for (const Vec3& v : e.mesh()->vertices) EXPECT_TRUE(v.x == 0 && v.y == 0);
    // Vertex 8 is the first corner of slot 2. Clearing sets x and y to zero but must leave z
    // alone, since the depth belongs to the slot and not to the particle.
    EXPECT_FLOAT_EQ(e.mesh()->vertices[8].z, -0.00008f) << "depths stay";
}

TEST_F(Particle2DTest, AStepAdvancesAParticleOnlyByItsRemainingLife) {
    Particle2DConfig c = Steady();
    c.lifespan = 1;
    c.isLooop = false;
    c.defaultDuration = 0.001f;
    Particle2D& e = Make(c);
    int completed = 0;
    e.OnComplete = [&] { ++completed; };
    e.AdvanceTime(0.001f);
    ASSERT_EQ(e.numParticles(), 1);
    // The step is five times the life, but the age stops at 1. A particle that reaches its full
    // age is still counted at the end of that step and is removed in the next, which is also when
    // OnComplete is called.
    e.AdvanceTime(5);
    ASSERT_EQ(e.numParticles(), 1);
    EXPECT_FLOAT_EQ(e.particles()[0].currentTime, 1);
    EXPECT_EQ(completed, 0);
    e.AdvanceTime(kFrame);
    EXPECT_EQ(e.numParticles(), 0);
    EXPECT_EQ(completed, 1);
}

TEST_F(Particle2DTest, AFullPoolTakesALongStepInOneGo) {
    Particle2DConfig c = Steady();
    // 50 slots over the default life of 2 s make 25 particles a second, one each 0.04 s. In the
    // long step below, 1e8 s would make 2.5 billion of them due. Floats near 1e8 lie 8 apart, so
    // taking 0.04 away again and again would never lower the sum, and a loop built on that would
    // not end.
    c.maxParticles = 50;
    Particle2D& e = Make(c);
    e.Populate(80);
    ASSERT_EQ(e.numParticles(), 50) << "at most the pool";
    // The particles due over so long a time are far too many to count one by one, and the
    // accumulated time is too large for one particle's share of it to change it.
    e.AdvanceTime(1e8f);
    EXPECT_EQ(e.numParticles(), 50);
    e.AdvanceTime(kFrame);
    // The long step only brought the old particles to their full age. This short one removes them
    // and emits a few new ones, so the count lies between 0 and 50.
    EXPECT_LT(e.numParticles(), 50) << "the aged particles went";
    EXPECT_GT(e.numParticles(), 0) << "and the emission goes on";
}

TEST_F(Particle2DTest, QuadsTakeThePictureSizeRotationAndTint) {
    auto picture = std::make_shared<Texture2D>(32, 16);
    const float half = std::numbers::pi_v<float> / 2;
    struct Case {
        float size;
        float rotation;
        Vec2 topLeft;
    } cases[] = {
        {64, 0, {-32, 16}},        // as wide as the size, in the picture's proportions
        {64, half, {-16, -32}},    // turned counter-clockwise
        {-5, 0, {-0.05f, 0.025f}}, // never smaller than 0.1
    };
    // A size of 64 on the 32 x 16 picture gives a quad of 64 x 32 with its top left at (-32, 16).
    // A quarter turn takes (x, y) to (-y, x), here (-16, -32). The size of -5 is raised to 0.1, so
    // the quad is 0.1 x 0.05.
    for (const Case& k : cases) {
        Particle2DConfig c = Steady();
        c.texture = picture;
        c.startSize = c.endSize = k.size;
        c.speed = 0;
        c.startRotation = c.endRotation = k.rotation;
        c.startColor = c.endColor = {1, 0.5f, 0, 1};
        Particle2D& e = Make(c);
        e.color = {0.5f, 1, 1, 1};
        e.AdvanceTime(0.001f);
        ASSERT_GE(e.numParticles(), 1);
        e.Stop(false);
        e.AdvanceTime(0.001f);
        const Vec3 tl = e.vertices()[0];
        EXPECT_NEAR(tl.x, k.topLeft.x, 1e-3) << k.size << " " << k.rotation;
        EXPECT_NEAR(tl.y, k.topLeft.y, 1e-3) << k.size << " " << k.rotation;
        EXPECT_NEAR(e.vertices()[2].x, -k.topLeft.x, 1e-3);
        // The particle's colour is multiplied by the emitter's, channel by channel: (1, 0.5, 0)
        // times (0.5, 1, 1) is (0.5, 0.5, 0), and 0.5 * 255 = 127.5 is rounded up to 128.
        EXPECT_EQ(e.colors()[3], (Color32{128, 128, 0, 255}));
    }

    Particle2DConfig none = Steady();  // no picture: a quad two units wide
    Particle2D& e = Make(none);
    e.AdvanceTime(0.001f);
    EXPECT_NEAR(e.vertices()[2].x - e.vertices()[0].x, 2, 1e-4);
}

TEST_F(Particle2DTest, ASpriteIsCutFromItsTextureMirrored) {
    auto sheet = std::make_shared<Texture2D>(64, 32);
    Particle2DConfig c = Steady();
    c.texture = sheet;
    // The cut runs from x 16 to 32 of 64, so u goes from 0.25 to 0.5 over the full height.
    // Mirrored means that the left corners, 0 and 1, take the larger u.
    c.sprite = Sprite::Create(sheet, {16, 0, 16, 32});
    Particle2D& e = Make(c);
    const auto& uv = e.uvs();
    EXPECT_EQ(uv[0], (Vec2{0.5f, 1}));
    EXPECT_EQ(uv[1], (Vec2{0.5f, 0}));
    EXPECT_EQ(uv[2], (Vec2{0.25f, 0}));
    EXPECT_EQ(uv[3], (Vec2{0.25f, 1}));
    // Index 7 is the last corner of slot 1, so this shows that the mesh has the cut beyond the
    // first slot too.
    EXPECT_EQ(e.mesh()->uv[7], (Vec2{0.25f, 1}));

    Particle2D& whole = Make(Steady());
    EXPECT_EQ(whole.uvs()[0], (Vec2{0, 1}));
    EXPECT_EQ(whole.uvs()[2], (Vec2{1, 0}));
}

TEST_F(Particle2DTest, WorldSpaceParticlesStayWhereTheyWereBornWhileTheEmitterMoves) {
    // The third case asks for world space but still expects the particle to move along: a radial
    // particle is placed by its radius around the emitter, whatever the space.
    struct Case {
        Particle2D::SimulationSpace space;
        Particle2DEmitterType type;
        bool stays;
    } cases[] = {
        {Particle2D::SimulationSpace::World, Particle2DEmitterType::GRAVITY, true},
        {Particle2D::SimulationSpace::Local, Particle2DEmitterType::GRAVITY, false},
        {Particle2D::SimulationSpace::World, Particle2DEmitterType::RADIAL, false},
    };
    for (const Case& k : cases) {
        Particle2DConfig c = Steady();
        c.emitterType = k.type;
        // Equal radii, no turning and an angle of 0 hold a radial particle at one offset. At a
        // scale of 0.01, 50 local units are 0.5 in the world, and angle 0 lies on the negative x
        // side.
        c.maxRadius = c.minRadius = 50;
        c.emitAngle = 0;
        c.rotatePerSecond = 0;
        Particle2D& e = MakeOne(c, {1, 2, 0}, {0.01f, 0.01f, 1});
        e.simulationSpace = k.space;
        e.AdvanceTime(0.001f);
        // Read before the emitter moves, because the helper uses the holder's transform as it is
        // at the time of the call.
        Vec3 born = QuadCentreInWorld(0);
        holder->transform().SetPosition({4, -1, 0});
        e.AdvanceTime(kFrame);
        Vec3 now = QuadCentreInWorld(0);
        // The move from (1, 2) to (4, -1) is (3, -3), so a particle tied to its emitter shifts by
        // just that much.
        Vec3 expected = k.stays ? born : born + Vec3{3, -3, 0};
        EXPECT_NEAR(now.x, expected.x, 1e-3) << static_cast<int>(k.space) << static_cast<int>(k.type);
        EXPECT_NEAR(now.y, expected.y, 1e-3) << static_cast<int>(k.space) << static_cast<int>(k.type);
        if (k.type == Particle2DEmitterType::RADIAL) {
            EXPECT_NEAR(now.x - 4, -0.5f, 1e-3) << "on its radius, 50 local units from the emitter";
        }
    }
}

}  // namespace
