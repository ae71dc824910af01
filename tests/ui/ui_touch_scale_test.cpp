/*
 * Checks the press feedback of a button: the bounce of its scale, the order of its down, up and
 * click events, and when its sound plays. Taps are queued on the fixture's input and take effect
 * as frames run, so each test queues touches first, then steps the engine and reads the results.
 * The recorded click text includes the number of sounds playing at that moment, which ties the
 * sound to the event order.
 */
#include "tests/ui/widget_fixture.h"

#include "engine/ui/selectable.h"
#include "ui/ui_touch_scale.h"

namespace {
using namespace engine;

// Each button sits at the canvas centre, where the tests tap, so a test that loops over cases must
// destroy one before making the next.
class UITouchScaleTest : public widgettest::WidgetTest {
protected:
    // A 100 x 100 button at the canvas centre with its press feedback; records its events, and the
    // click sounds playing when the click arrives.
    Ref<UITouchScale> MakeButton() {
        auto& image = Img("Button", {0, 0}, {100, 100}, Color::White());
        auto touch = image.gameObject().AddComponent<UITouchScale>();
        touch->onTouchDown.AddListener([this] { events.push_back("down"); });
        touch->onTouchUp.AddListener([this] { events.push_back("up"); });
        touch->onTouchClick.AddListener([this] {
            // Counted inside the listener, so the text shows whether the sound had already started
            // when the click was reported.
            events.push_back("click with " + std::to_string(Effects("UI/button_common")) + " sound");
        });
        Frames(1);
        return touch;
    }
    std::vector<std::string> events;
};

// The bounce at exact points of its time line: the press comes in the first stepped frame, so the
// tweens have run exactly the time stepped so far.
TEST_F(UITouchScaleTest, BounceShapes) {
    struct Case {
        const char* name;
        Vec3 base;
        bool onlyScale;
        std::vector<std::pair<double, Vec3>> points;  // seconds to step, scale then
    };
    // Each pair steps on from the one before. The squash widens x by 0.14 while y loses 0.14,
    // swaps the two after another 0.125 s, and settles in the last sixth of a second, leaving z
    // alone. A mirrored base keeps its negative x throughout: -1 * 1.14 = -1.14. With onlyScale
    // all three axes grow and return together.
    const std::vector<Case> cases = {
        {"squash and stretch", {1, 1, 1}, false,
         {{0.125, {1.14f, 0.86f, 1}}, {0.125, {0.86f, 1.14f, 1}}, {1.0 / 6, {1, 1, 1}}}},
        {"mirrored", {-1, 1, 1}, false,
         {{0.125, {-1.14f, 0.86f, 1}}, {0.125, {-0.86f, 1.14f, 1}}, {1.0 / 6, {-1, 1, 1}}}},
        {"grow and back", {1, 1, 1}, true, {{0.25, {1.14f, 1.14f, 1.14f}}, {0.25, {1, 1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto touch = MakeButton();
        // The button has already started at scale 1, so both the base it bounces about and its
        // present scale are set here.
        touch->baseScale = c.base;
        touch->onlyScale = c.onlyScale;
        touch->transform().SetLocalScale(c.base);
        in().Tap(At(0, 0));
        for (auto [seconds, scale] : c.points) {
            E().Step(seconds);
            Vec3 s = touch->transform().localScale();
            EXPECT_NEAR(s.x, scale.x, 1e-4);
            EXPECT_NEAR(s.y, scale.y, 1e-4);
            EXPECT_NEAR(s.z, scale.z, 1e-4);
        }
        // The frame after the destroy lets the old button go before the next one takes its place
        // under the pointer.
        Destroy(&touch->gameObject());
        Frames(1);
    }
}

TEST_F(UITouchScaleTest, TapSoundsOnceOnTheClickThenClicks) {
    MakeButton();
    in().Tap(At(0, 0));
    Play(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click with 1 sound"}));
    EXPECT_EQ(Effects("UI/button_common"), 1);
}

TEST_F(UITouchScaleTest, SoundOnPressAlsoWhenDraggedOff) {
    auto touch = MakeButton();
    touch->downPlaySound = true;
    // Each NextFrame puts the following touch into a frame of its own. The button reaches 50 units
    // from its centre, so the release at 300 is well outside it: the press still gets its "up" but
    // no click.
    in().Press(At(0, 0));
    in().NextFrame();
    in().Move(At(300, 0));
    in().NextFrame();
    in().Release(At(300, 0));
    Play(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(Effects("UI/button_common"), 1);

    events.clear();
    // The clip lasts one second, so the sound of the first press is still playing. The new press
    // makes it 2; a second sound at the click would make it 3.
    in().Tap(At(0, 0));
    Play(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click with 2 sound"}))
        << "a tap sounds at the press, not again at the click";
}

TEST_F(UITouchScaleTest, SwitchedOffFeedbackIgnoresTouchesEntirely) {
    struct Case {
        const char* name;
        std::function<void(UITouchScale&)> switchOff;
    };
    // Either the component itself or a Button or Toggle beside it can turn the feedback off, by
    // being disabled or not interactable.
    const std::vector<Case> cases = {
        {"disabled", [](UITouchScale& t) { t.SetEnabled(false); }},
        {"button not interactable",
         [](UITouchScale& t) { t.gameObject().AddComponent<Button>()->SetInteractable(false); }},
        {"button disabled", [](UITouchScale& t) { t.gameObject().AddComponent<Button>()->SetEnabled(false); }},
        {"toggle not interactable",
         [](UITouchScale& t) { t.gameObject().AddComponent<Toggle>()->SetInteractable(false); }},
        {"toggle disabled", [](UITouchScale& t) { t.gameObject().AddComponent<Toggle>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Switched off before the object starts, so the button or toggle is found then.
        auto& image = Img("Button", {0, 0}, {100, 100}, Color::White());
        auto touch = image.gameObject().AddComponent<UITouchScale>();
        touch->onTouchDown.AddListener([this] { events.push_back("down"); });
        touch->onTouchClick.AddListener([this] { events.push_back("click"); });
        c.switchOff(*touch);
        Frames(1);
        in().Tap(At(0, 0));
        // Thirty more frames give a late sound, event or bounce time to show itself.
        Play(30);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(Effects("UI/button_common"), 0);
        EXPECT_EQ(touch->transform().localScale(), (Vec3{1, 1, 1})) << "no bounce";
        Destroy(&image.gameObject());
        Frames(1);
    }
}

TEST_F(UITouchScaleTest, EmptySoundIsSilentAndABouncelessPressStillClicks) {
    auto touch = MakeButton();
    // An empty name means no sound and animable off means no bounce, yet the three events still
    // come in their usual order.
    touch->clickSound.clear();
    touch->animable = false;
    in().Tap(At(0, 0));
    Play(1);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click with 0 sound"}));
    EXPECT_EQ(touch->transform().localScale(), (Vec3{1, 1, 1}));
}

}  // namespace
