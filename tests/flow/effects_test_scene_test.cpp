// The effects test scene played by injected taps: emitters on the canvas and in the world, the
// hints and bursts of the hint layer, the moving window and the garden revealed by its mask.
#include "game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/rect_util.h"
#include "tools/sprite_mask.h"
#include "ui/game_indicatior.h"
#include "ui/particle_2d_system.h"

namespace {
using namespace engine;
using flowtest::GameTest;

class EffectsTestScene : public GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("EffectsTest"));
        // Gives the emitters time to fill: the first test expects more than 20 particles without
        // stepping further.
        E().StepSeconds(1);
        hints = GameObject::Find("GameIndicatior")->GetComponent<GameIndicatior>();
        ASSERT_TRUE(hints);
    }
    // Taps the button of that name and lets a frame pass.
    void Tap(const std::string& button) {
        Ref<GameObject> go = GameObject::Find(button);
        // A fatal assertion leaves just this helper, so after a missing button the calling test
        // still runs on.
        ASSERT_TRUE(go) << button;
        InputInjector& in = InputInjector::Of(E());
        // The point is worked out from where the button is now, and the tap then travels through
        // the input system like a real one, so a covered or inactive button would not react.
        in.Tap(RectTransformUtility::ScreenPointOf(*go->transform().AsRect()));
        while (in.Pending()) E().Step();
        E().Step();
    }
    // The object must exist, as the result of Find is dereferenced directly.
    static Vec3 WorldOf(const std::string& name) { return GameObject::Find(name)->transform().position(); }
    Ref<GameIndicatior> hints;
};

TEST_F(EffectsTestScene, TheSceneStartsWithHintsSparklesAndAMovingWindow) {
    ASSERT_TRUE(hints->tapIndicator);
    EXPECT_TRUE(hints->tapIndicator->gameObject().activeInHierarchy());
    EXPECT_LT(Vec3::Distance(hints->tapIndicator->position(), WorldOf("OpenButton")), 1e-3f) << "pointing at Open";
    ASSERT_TRUE(hints->leanIndicator);
    // The sign of the x scale mirrors the hint: 1 points left, -1 right, as the tilt button shows
    // later.
    EXPECT_EQ(hints->leanIndicator->localScale().x, 1) << "pointing left";
    ASSERT_TRUE(hints->starParticle);

    auto fountain = GameObject::Find("Fountain")->GetComponent<Particle2DUGUI>();
    auto swirl = GameObject::Find("Swirl")->GetComponent<Particle2DSystem>();
    EXPECT_GT(fountain->Emitter()->numParticles(), 20);
    // Nothing is drawn in this fixture, so the canvas emitter is judged by the geometry it built
    // and the world emitter by its enabled renderer.
    EXPECT_FALSE(fountain->mesh().indices().empty());
    EXPECT_GT(swirl->Emitter()->numParticles(), 20);
    EXPECT_TRUE(swirl->meshRenderer()->enabled());

    auto window = GameObject::Find("Window")->GetComponent<SpriteMask>();
    // Read before stepping, because the window is already moving; the check needs it to travel
    // right by more than 0.2 in the next half second.
    float x0 = window->m_ClipRect.x;
    E().StepSeconds(0.5);
    EXPECT_GT(window->m_ClipRect.x, x0 + 0.2f) << "the window slides over the row";
}

TEST_F(EffectsTestScene, ButtonsOpenTheGardenAndShowTheHints) {
    auto garden = GameObject::Find("Garden")->GetComponent<SpriteTextureRectMask>();
    EXPECT_NEAR(garden->maskSize.width, 0.1f, 1e-4);
    Tap("OpenButton");
    EXPECT_FALSE(hints->tapIndicator->gameObject().activeSelf()) << "the tap hint goes once Open is tapped";
    // Waits out the opening. The tight tolerance on the width accepts a finished movement, not one
    // that is still nearing 3.2.
    E().StepSeconds(1.3);
    EXPECT_NEAR(garden->maskSize.width, 3.2f, 1e-4) << "the garden is open";
    EXPECT_LT(Vec3::Distance(hints->starParticle->transform().position(), WorldOf("GardenStar")), 1e-3f)
        << "a star greets the open garden";

    Tap("YumButton");
    ASSERT_TRUE(hints->eatParticle);
    EXPECT_TRUE(hints->eatParticle->isPlaying());
    EXPECT_LT(Vec3::Distance(hints->eatParticle->transform().position(), WorldOf("Cookie")), 1e-3f);

    // The tap on Open hid this hint, so the button has to bring it back, and at the cookie rather
    // than at its first place.
    Tap("TapButton");
    EXPECT_TRUE(hints->tapIndicator->gameObject().activeSelf());
    EXPECT_LT(Vec3::Distance(hints->tapIndicator->position(), WorldOf("Cookie")), 1e-3f);
    Tap("TiltButton");
    EXPECT_EQ(hints->leanIndicator->localScale().x, -1) << "now pointing right";
    // Comes after the tap hint has been shown again; while it was still hidden from Open, its
    // check would pass without this button doing anything.
    Tap("HideButton");
    EXPECT_FALSE(hints->tapIndicator->gameObject().activeSelf());
    EXPECT_FALSE(hints->leanIndicator->gameObject().activeSelf());

    Tap("CloseButton");
    // Long enough for the garden to shrink from 3.2 back to its starting width of 0.1.
    E().StepSeconds(0.9);
    EXPECT_NEAR(garden->maskSize.width, 0.1f, 1e-4);
}

}  // namespace
