// The hint layer on the real hint templates, the eye that follows the finger and the key-press
// remover.
#include "tests/engine/test_fixture.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/input/input_injector.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "ui/game_indicatior.h"
#include "ui/particle_2d_system.h"
#include "ui/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

// Sets up a camera, a canvas and a GameIndicatior layer, then drives the layer through Messenger
// events as the game would. Hints are made on first use and kept in the layer's fields, so the
// tests compare object addresses to tell reuse from a second copy.
class GameIndicatiorTest : public EngineTest {
protected:
    GameIndicatiorTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
    }
    EngineOptions Options() override {
        auto o = EngineTest::Options();
        // Both the generated and the plain assets are searched, so that the real hint templates
        // can be loaded.
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        return o;
    }
    void SetUp() override {
        E();
        auto cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        auto canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
        // With the camera at z = -10 this puts the canvas plane at z = -5, the depth of the
        // positions in the hint events.
        canvas->planeDistance = 5;
        auto layer = GameObject::CreateUI("Hints");
        layer->transform().SetParent(&canvas->transform(), false);
        hints = layer->AddComponent<GameIndicatior>();
        E().Step();
    }
    InputInjector& in() { return InputInjector::Of(E()); }
    // Euler angles come back as 0 to 360; 350 becomes -10, so that minimum and maximum work for a
    // swing across zero.
    static float Angle(const Transform& t) {
        float z = t.localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    // The smallest and largest angle of the lean hint over one swing back and forth.
    std::pair<float, float> Swing() {
        // The bounds start far outside any angle, so the first sample replaces both. 62 frames are
        // just over a second, enough for both ends of the swing to be met.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 62; ++i) {
            E().Step();
            lo = std::min(lo, Angle(*hints->leanIndicator));
            hi = std::max(hi, Angle(*hints->leanIndicator));
        }
        return {lo, hi};
    }
    Ref<GameIndicatior> hints;
};

TEST_F(GameIndicatiorTest, TheTapHintIsMadeOnceThenShownAndHiddenInPlace) {
    // Hiding must not create the hint as a side effect.
    hints->HideTap();  // never shown: nothing happens
    EXPECT_FALSE(hints->tapIndicator);
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_TAP, Vec3{1, -0.5f, -5});
    ASSERT_TRUE(hints->tapIndicator);
    Transform& tap = *hints->tapIndicator;
    EXPECT_EQ(tap.parent(), &hints->transform());
    EXPECT_LT(Vec3::Distance(tap.position(), {1, -0.5f, -5}), 1e-4f);
    EXPECT_EQ(tap.localScale(), Vec3::One());
    EXPECT_TRUE(tap.GetComponent<TapIndicator>()->finger);
    Messenger::DispatchEvent(GameIndicatior::EVENT_HIDE_TAP);
    EXPECT_FALSE(tap.gameObject().activeSelf());
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_TAP, Vec3{-2, 1, -5});
    EXPECT_EQ(hints->tapIndicator.get(), &tap) << "reused";
    EXPECT_TRUE(tap.gameObject().activeSelf());
    EXPECT_NEAR(tap.position().x, -2, 1e-4);
    // Showing twice left a single child, so no second copy was made.
    EXPECT_EQ(hints->transform().childCount(), 1);

    hints->gameObject().SetActive(false);  // disabled: no longer listening
    Messenger::DispatchEvent(GameIndicatior::EVENT_HIDE_TAP);
    hints->gameObject().SetActive(true);
    // activeSelf ignores the parent's state, so it tells whether the hide event reached the hint
    // while the layer was off.
    EXPECT_TRUE(tap.gameObject().activeSelf());
}

TEST_F(GameIndicatiorTest, TheLeanHintMirrorsAndSwingsTowardsItsSide) {
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_LEAN, Vec3{2, 0, -5}, true);
    ASSERT_TRUE(hints->leanIndicator);
    Transform& lean = *hints->leanIndicator;
    EXPECT_EQ(lean.localScale().x, -1) << "pointing right: mirrored";
    EXPECT_EQ(lean.localScale().y, 1);
    auto [lo, hi] = Swing();
    EXPECT_NEAR(lo, -10, 0.5);
    EXPECT_NEAR(hi, 10, 0.5);

    Messenger::DispatchEvent(GameIndicatior::EVENT_HIDE_LEAN);
    EXPECT_FALSE(lean.gameObject().activeSelf());
    // Without the mirror the swing is centred on 20 instead of 0. Had the earlier swing gone on,
    // it would pull the minimum below 10.
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_LEAN, Vec3{2, 0, -5}, false);
    EXPECT_EQ(hints->leanIndicator.get(), &lean);
    EXPECT_EQ(lean.localScale().x, 1);
    std::tie(lo, hi) = Swing();
    EXPECT_NEAR(lo, 10, 0.5) << "the earlier swing was stopped";
    EXPECT_NEAR(hi, 30, 0.5);
}

TEST_F(GameIndicatiorTest, TheStarBurstSoundsAndPlaysEveryTime) {
    // Counts the sounds now present as children of the audio manager; the comparison adds 1 for
    // each matching name.
    auto zing = [] {
        int n = 0;
        for (Transform* c : AudioManager::Instance().transform().children())
            n += c->gameObject().name() == "Sounds/Magic zing";
        return n;
    };
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_STAR, Vec3{0, 1, -5});
    EXPECT_EQ(zing(), 1) << "also the first time";
    ASSERT_TRUE(hints->starParticle);
    E().StepFrames(3);
    ASSERT_NE(hints->starParticle->Emitter(), nullptr);
    EXPECT_GT(hints->starParticle->Emitter()->numParticles(), 0) << "the template plays on awake";
    // 1.5 s without a new event: a looping emitter would still have particles here.
    E().StepSeconds(1.5);
    EXPECT_EQ(hints->starParticle->Emitter()->numParticles(), 0) << "a burst, not a fountain";

    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_STAR, Vec3{-1, 0, -5});
    // Still 1 and not 2, because the first sound's object has been removed in the meantime.
    EXPECT_EQ(zing(), 1) << "the first sound has ended";
    E().Step();
    EXPECT_GT(hints->starParticle->Emitter()->numParticles(), 0);
    EXPECT_NEAR(hints->starParticle->transform().position().x, -1, 1e-4);
}

TEST_F(GameIndicatiorTest, AnEatingBurstThatStillPlaysIgnoresTheNextOne) {
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vec3{1, 1, -5});
    ASSERT_TRUE(hints->eatParticle);
    E().StepFrames(2);
    EXPECT_TRUE(hints->eatParticle->isPlaying());
    // A different position makes an ignored event visible: had it been taken, x would be -3.
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vec3{-3, 0, -5});
    EXPECT_NEAR(hints->eatParticle->transform().position().x, 1, 1e-4) << "not moved";
    // The wait is capped at 300 frames, and the test stops here if the burst does not end by then.
    ASSERT_TRUE(E().StepUntil([&] { return !hints->eatParticle->isPlaying(); }, 300));
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_EAT_PARTICLE, Vec3{-3, 0, -5});
    EXPECT_NEAR(hints->eatParticle->transform().position().x, -3, 1e-4);
    EXPECT_TRUE(hints->eatParticle->isPlaying());
}

TEST_F(GameIndicatiorTest, TheEyeFollowsAHeldFingerInsideItsBoxAndGoesBack) {
    // The pupil rests at the origin, so its local position is directly its distance from rest; the
    // radius limits both axes.
    auto eye = [](float radius) {
        auto go = GameObject::Create("Pupil");
        go->transform().SetLocalPosition({0, 0, 0});
        auto e = go->AddComponent<EyeFollowMouse>();
        e->radiusX = e->radiusY = radius;
        return e;
    };
    auto moving = eye(0.2f);
    auto still = eye(0);
    E().Step();
    // A point far to the right at the eye's own height, so the pull is along x alone and y should
    // stay 0.
    Vec2 right = Camera::main()->WorldToScreenPoint({4, 0, 0}).xy();
    in().Press(right);
    // The finger stays down for 120 frames, time for the pupil to come close to its limit.
    for (int i = 0; i < 120; ++i) in().NextFrame();
    while (in().Pending()) E().Step();
    Vec3 p = moving->transform().localPosition();
    EXPECT_NEAR(p.x, 0.2f, 0.01f) << "towards the finger, up to the box";
    // Together with the check above: the pupil may fall short of 0.2 by up to 0.01 but must not
    // pass it.
    EXPECT_LE(p.x, 0.2f);
    EXPECT_NEAR(p.y, 0, 1e-3);
    EXPECT_EQ(still->transform().localPosition(), Vec3{}) << "no box: it never moves";
    in().Release();
    E().StepSeconds(1);
    EXPECT_NEAR(moving->transform().localPosition().x, 0, 1e-3);
}

// The Ref becomes false once the object is destroyed. The same key press is sent in both builds,
// and NDEBUG decides which outcome is expected.
TEST_F(GameIndicatiorTest, DestroyEffectRemovesItsObjectOnXZOrCInDebugBuildsOnly) {
    auto a = GameObject::Create("effect")->AddComponent<DestroyEffect>();
    E().Step();
    in().KeyPress(KeyCode::Z);
    E().StepFrames(2);
#ifdef NDEBUG
    EXPECT_TRUE(a) << "a development aid: never in a release build";
#else
    EXPECT_FALSE(a);
#endif
}

}  // namespace
