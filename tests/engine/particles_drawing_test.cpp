// Particle systems drawn through a camera: where each particle is, its colour, its material's
// picture and blending, camera-facing quads, and sorting against sprites.
#include "tests/engine/render_fixture.h"

#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Color32;
using engine::ParticleSystem;

// All opaque, to match At(), which sets alpha to 255 before the comparison.
const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// Gives each test a motionless particle system and a way to read the screen at a world point, so a
// pixel's colour follows from the position, size and colour set at the moment of emission.
class ParticleDrawTest : public RenderTest {
protected:
    // A stopped system at `pos` whose particles stand still for 1 s, emitted in world space.
    engine::Ref<ParticleSystem> MakeSystem(engine::Vec3 pos, float size = 0.5f) {
        auto go = engine::GameObject::Create("fx");
        go->transform().SetPosition(pos);
        auto ps = go->AddComponent<ParticleSystem>();
        // A new system plays on awake, so it is stopped and emptied before its settings change.
        ps->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        engine::ParticleMainModule& m = ps->main();
        m.startLifetime = 1;
        m.startSpeed = 0;
        m.startSize = size;
        // In world space, particles already emitted stay put when a test moves the emitter for the
        // next one.
        m.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        ps->emission().rateOverTime = 0;
        ps->shape().enabled = false;
        return ps;
    }
    // Screen colour at a world point for the camera of MakeCamera() (the screen is opaque).
    static Color32 At(const std::shared_ptr<engine::Texture2D>& shot, float x, float y) {
        // 100 pixels make one unit and the origin is at pixel (512, 384), so world (-1, 0) is read
        // at (412, 384).
        Color32 c = shot->GetPixel32(static_cast<int>(512 + x * 100), static_cast<int>(384 + y * 100));
        c.a = 255;
        return c;
    }
};

TEST_F(ParticleDrawTest, EachParticleIsDrawnWhereItIsInItsColourNewestOnTop) {
    MakeCamera();
    auto ps = MakeSystem({-1, 0, 0});
    ps->main().startColor = Color(1, 0, 0);
    ps->Emit(1);
    ps->transform().SetPosition({1, 0, 0});
    ps->main().startColor = Color(0, 1, 0);
    ps->Emit(1);
    // Green covers x from 0.75 to 1.25 and blue from 0.95 to 1.45, so 0.85 shows green alone and
    // 1.1 lies in both.
    ps->transform().SetPosition({1.2f, 0, 0});  // overlaps the green one
    ps->main().startColor = Color(0, 0, 1);
    ps->Emit(1);
    ps->transform().SetPosition({0, -1.5f, 0});
    ps->main().startColor = Color(1, 0, 0);
    ps->main().startSize = 1;
    // A unit square turned by 45 degrees reaches 0.707 along the axes instead of 0.5, so 0.6 to
    // the right is inside it. The point 0.45 right and 0.45 up is outside, as their sum of 0.9
    // exceeds 0.707, though the unturned square would cover it.
    ps->main().startRotation = 45;
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 4);

    auto shot = DrawScreen();
    struct Case {
        const char* what;
        float x, y;
        Color32 want;
    };
    for (const Case& c : std::vector<Case>{{"red particle", -1, 0, kRed},
                                           {"inside its quad's edge", -0.77f, 0.23f, kRed},
                                           {"outside its quad", -0.7f, 0, kBlack},
                                           {"green where only it is", 0.85f, 0, kGreen},
                                           {"the newest over the older one", 1.1f, 0, kBlue},
                                           {"turned quad reaches along the diagonal", 0.6f, -1.5f, kRed},
                                           {"turned quad leaves its corner", 0.45f, -1.05f, kBlack},
                                           {"nothing between them", 0, 0, kBlack}})
        EXPECT_TRUE(Near(At(shot, c.x, c.y), c.want)) << c.what;

    ps->Clear();
    EXPECT_TRUE(Near(At(DrawScreen(), -1, 0), kBlack)) << "cleared particles are not drawn";
}

TEST_F(ParticleDrawTest, MaterialGivesThePictureAndTheBlending) {
    MakeCamera(0, 0, Color(0.25f, 0.25f, 0.25f));
    auto blue = Solid(4, 4, kBlue);
    struct Case {
        const char* shader;
        bool blueTexture;
        Color particle;
        Color32 want;
    };
    // On the background of 64, half-transparent red gives 0.5 * 255 + 0.5 * 64 = 159 when mixed
    // and 127 + 64 = 191 when added. In the last row blue would pass 255 and is held there, while
    // red and green keep the background's 64.
    const std::vector<Case> cases = {
        {"Sprites/Default", false, {1, 0, 0, 0.5f}, {159, 32, 32, 255}},     // mixed by alpha
        {"Particles/Additive", false, {1, 0, 0, 0.5f}, {191, 64, 64, 255}},  // added
        {"Sprites/Default", true, {1, 1, 1, 1}, kBlue},                      // the material's picture
        {"Particles/Additive", true, {1, 1, 1, 1}, {64, 64, 255, 255}},
    };
    for (const Case& c : cases) {
        auto ps = MakeSystem({0, 0, 0});
        auto material = std::make_shared<engine::Material>(engine::Shader::Find(c.shader));
        if (c.blueTexture) material->SetMainTexture(blue);
        ps->GetComponent<engine::ParticleSystemRenderer>()->SetMaterialAsset(material);
        ps->main().startColor = c.particle;
        ps->Emit(1);
        EXPECT_TRUE(Near(At(DrawScreen(), 0, 0), c.want, 3)) << c.shader << (c.blueTexture ? " with a picture" : "");
        // Removed at once, so the next case's picture holds one system.
        engine::DestroyImmediate(&ps->gameObject());
    }
}

TEST_F(ParticleDrawTest, QuadsFaceATurnedCamera) {
    auto cam = MakeCamera();
    // With the camera turned by 90 degrees, a quad left on the world axes would look 1 wide and 2
    // high on the screen, and the checks below would fail.
    cam->transform().SetEulerAngles({0, 0, 90});
    auto ps = MakeSystem({0, 0, 0}, 1);
    ps->main().scalingMode = engine::ParticleSystemScalingMode::Hierarchy;
    ps->transform().SetLocalScale({2, 1, 1});  // 2 wide, 1 high, as the camera sees it
    ps->main().startColor = Color(0, 1, 0);
    ps->Emit(1);
    auto shot = DrawScreen();
    // At 100 pixels per unit the quad reaches 100 pixels sideways and 50 up, so 80 is inside it
    // across and outside it above.
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 80, 384), kGreen));
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 80, 384), kGreen));
    EXPECT_TRUE(Near(shot->GetPixel32(512, 384 + 80), kBlack));
}

TEST_F(ParticleDrawTest, SortsAgainstSpritesByLayerOrder) {
    MakeCamera();
    // Sprite and particle share one position, so the sorting order decides: 0 is behind the
    // sprite's 1, and 2 is in front.
    auto sprite = MakeSprite(Solid(100, 100, {255, 255, 255, 255}), {0, 0, 0}, {1, 0, 0, 1});
    sprite->SetSortingOrder(1);
    auto ps = MakeSystem({0, 0, 0});
    ps->main().startColor = Color(0, 1, 0);
    ps->Emit(1);
    auto renderer = ps->GetComponent<engine::ParticleSystemRenderer>();
    for (auto [order, want] : std::vector<std::pair<int, Color32>>{{0, kRed}, {2, kGreen}}) {
        renderer->SetSortingOrder(order);
        EXPECT_TRUE(Near(DrawScreen()->GetPixel32(512, 384), want)) << "particle order " << order;
    }
}

}  // namespace
}  // namespace enginetest
