// Tool icons and the level tool gate: clicks and toggles of tool icons; click tools, switched-off
// and done tools with their shake and done mark, played by injected presses on a stepped clock.
#include "tests/tools/drag_fixture.h"

#include "engine/ui/selectable.h"
#include "tools/tool_icon_button.h"
#include "tools/ui_tool_complete_check.h"
#include "ui/ui_touch_scale.h"

namespace dragtest {
namespace {

using engine::Color;

// Drives the gate on a bar tool, and the icon button, with injected presses, then reads the result
// from click counts, the held state, the scale and the anchored position. The gate decides what a
// press means: an ordinary tool is picked up, a click tool fires its event, and a switched-off or
// done tool shakes in place. Input calls only fill a queue, so a test must step frames before it
// checks anything. Shakes and bounces are short, so they are sampled while they run and then given
// time to settle.
class ToolGateTest : public DragTest {
protected:
    // A tool in the bar at canvas (0, -250) with its gate and a done mark below it.
    Ref<UIToolCompleteCheck> Tool(const std::function<void(UIToolCompleteCheck&)>& setup = {}) {
        auto drag = Item("Tool");
        auto gate = drag->gameObject().AddComponent<UIToolCompleteCheck>();
        gate->doneImage = Ref<engine::Image>(&Img("Done", {30, 30}, {40, 40}, Color::White(), &drag->transform()));
        gate->OnClickToolClick.AddListener([this] { ++clicks; });
        // The setup runs before the first frame, so the flags it sets are already in place when
        // the gate starts.
        if (setup) setup(*gate);
        Frames(1);
        return gate;
    }
    static Ref<UGUIDrag> DragOf(const UIToolCompleteCheck& gate) { return gate.GetComponent<UGUIDrag>(); }
    static Vec2 Anchored(const UIToolCompleteCheck& gate) { return gate.transform().AsRect()->anchoredPosition(); }
    const Vec2 tool = At(0, -250);
    int clicks = 0;
};

TEST_F(ToolGateTest, AClickToolClicksAtThePressBouncesAndIsNeverPickedUp) {
    auto gate = Tool([](UIToolCompleteCheck& g) { g.clickTool = true; });
    // No release is queued yet, so a count of one after this frame can only come from the press
    // itself.
    in().Press(tool);
    in().NextFrame();
    Frames(1);
    EXPECT_EQ(clicks, 1) << "at the press";
    EXPECT_FALSE(DragOf(*gate)->isHeld());
    Walk(tool, At(150, 0), 10);  // past the drag threshold: the event system begins a drag
    float peak = 0;
    // The bounce is over by the end of the walk, so the largest scale is collected frame by frame
    // instead of being read once at the end.
    while (in().Pending()) {
        Frames(1);
        peak = std::max(peak, gate->transform().localScale().x);
    }
    EXPECT_NEAR(peak, 1.2f, 0.01f) << "the bounce";
    in().Release(At(150, 0));
    Play(20);
    EXPECT_EQ(clicks, 1);
    // A tool that had been picked up would have left the bar, so the unchanged parent and position
    // show that the 150-pixel drag never lifted it.
    EXPECT_EQ(gate->transform().parent(), &Bar()) << "the later begin of drag was ignored";
    EXPECT_EQ(Anchored(*gate), (Vec2{0, 0}));
    EXPECT_NEAR(gate->transform().localScale().x, 1, 1e-4);
}

TEST_F(ToolGateTest, WithoutTheAnimatedVetoAClickToolIsAPlainTool) {
    auto gate = Tool([](UIToolCompleteCheck& g) {
        g.clickTool = true;
        // With this flag off, clickTool has no effect: the press picks the tool up and raises no
        // click.
        g.touchEnableAnimation = false;
    });
    in().Press(tool);
    Play(1);
    EXPECT_TRUE(DragOf(*gate)->isHeld());
    EXPECT_EQ(clicks, 0);
    in().Release(tool);
    Play(1);

    // Switching touch off still prevents the pick-up without the animation flag; only the shake is
    // dropped.
    gate->SetTouchEnable(false);
    in().Tap(tool);
    Play(10);
    EXPECT_FALSE(DragOf(*gate)->isHeld());
    EXPECT_LT(Anchored(*gate).Length(), 0.01f) << "no shake without the animated veto";
}

TEST_F(ToolGateTest, ASwitchedOffToolShakesAndComesBackToItsPlace) {
    auto gate = Tool([](UIToolCompleteCheck& g) { g.SetTouchEnable(false); });
    float farthest = 0;
    // Six frames between taps are too few for a shake to finish, so each new one starts on a tool
    // that may be off its place. The checks below make sure that these offsets neither add up
    // beyond 15 nor leave the tool displaced.
    for (int tap = 0; tap < 4; ++tap) {  // quick taps, each shaking again
        in().Tap(tool);
        for (int f = 0; f < 6; ++f) {
            Frames(1);
            farthest = std::max(farthest, Anchored(*gate).Length());
        }
    }
    EXPECT_FALSE(DragOf(*gate)->isHeld());
    EXPECT_GT(farthest, 2.0f) << "it shook";
    EXPECT_LE(farthest, 15.0f);
    // Long enough for the last shake to end, so that the position read next is the resting one.
    E().StepSeconds(0.6);
    EXPECT_NEAR(Anchored(*gate).x, 0, 1e-3);
    EXPECT_NEAR(Anchored(*gate).y, 0, 1e-3);

    gate->SetTouchEnable(true);
    in().Press(tool);
    Play(1);
    EXPECT_TRUE(DragOf(*gate)->isHeld()) << "switched on again";
}

TEST_F(ToolGateTest, DoneMarkGrowsHalfASecondAfterOnCompleteAndTheToolStaysShut) {
    auto gate = Tool();
    auto& mark = gate->doneImage->transform();
    EXPECT_FALSE(mark.gameObject().activeSelf());
    EXPECT_EQ(mark.localScale(), (Vec3{0, 0, 0}));

    // The message reaches the gate by method name, so the test needs no direct call to it.
    gate->gameObject().SendMessage("OnComplete");
    EXPECT_TRUE(gate->Complete());
    EXPECT_FALSE(gate->touchEnable);
    EXPECT_TRUE(mark.gameObject().activeSelf());
    // The steps add up to 0.45 s, where the mark is still at zero, then 0.65 s, where it is
    // growing, then 0.81 s, just past the 0.5 s wait plus 0.3 s of growth.
    E().StepSeconds(0.45);
    EXPECT_EQ(mark.localScale(), (Vec3{0, 0, 0})) << "waits half a second";
    E().StepSeconds(0.2);
    EXPECT_GT(mark.localScale().x, 0.5f);
    E().StepSeconds(0.16);
    EXPECT_NEAR(mark.localScale().x, 1, 1e-4) << "full size 0.3 s later";

    in().Press(tool);
    // Only a few frames are played, so the position is read while the shake is still running.
    Play(3);
    EXPECT_FALSE(DragOf(*gate)->isHeld());
    EXPECT_NE(Anchored(*gate), (Vec2{0, 0})) << "a done tool shakes when touched";
}

TEST_F(ToolGateTest, AGateOnAPressFeedbackShakesWhenSwitchedOffOrDone) {
    auto& img = Img("Bell", {0, 0}, {100, 100}, Color::White(), &Bar());
    // This object gets no UGUIDrag, so the shake has to work from the press feedback component
    // alone.
    img.gameObject().AddComponent<UITouchScale>()->animable = false;
    auto gate = img.gameObject().AddComponent<UIToolCompleteCheck>();
    Frames(1);
    // Reports whether the object left its place in any of ten frames after a short press. The
    // final 0.6 s lets the shake end; otherwise its remaining offset would count as movement in
    // the next call.
    auto shakes = [&] {
        in().Press(tool);
        in().NextFrame();
        in().Release(tool);
        bool moved = false;
        for (int f = 0; f < 10; ++f) {
            Frames(1);
            moved = moved || Anchored(*gate) != Vec2{0, 0};
        }
        E().StepSeconds(0.6);
        return moved;
    };
    EXPECT_FALSE(shakes()) << "switched on";
    gate->SetTouchEnable(false);
    EXPECT_TRUE(shakes()) << "switched off";
    // Touch is switched on again first, so the last shake cannot be put down to the earlier
    // switch-off.
    gate->SetTouchEnable(true);
    gate->SetComplete();
    EXPECT_TRUE(shakes()) << "done";
}

// ---- tool icons ----

TEST_F(ToolGateTest, AnIconClicksOnceATapAndIsNamedAfterItsObject) {
    auto& img = Img("Shell", {0, 0}, {100, 100}, Color::White());
    auto icon = img.gameObject().AddComponent<ToolIconButton>();
    int raised = 0;
    icon->onClickEvent().AddListener([&] { ++raised; });
    Frames(1);
    // Nothing here sets the id; the icon has taken it from its object by the end of the first
    // frame.
    EXPECT_EQ(icon->iconId, "Shell");
    in().Tap(At(0, 0));
    // Keeps the two taps in separate frames, so that they count as two clicks.
    in().NextFrame();
    in().Tap(At(0, 0));
    Play(1);
    EXPECT_EQ(raised, 2);
}

TEST_F(ToolGateTest, AnIconWithAToggleClicksWhenItSwitchesOn) {
    auto& group = Rect("Group", {0, 0}, {400, 100});
    auto toggles = group.gameObject().AddComponent<engine::ToggleGroup>();
    int raised = 0;
    std::vector<Ref<engine::Toggle>> tg;
    for (float x : {-100.0f, 100.0f}) {
        auto& img = Img("Icon", {x, 0}, {100, 100}, Color::White(), &group);
        auto toggle = img.gameObject().AddComponent<engine::Toggle>();
        toggle->SetIsOnWithoutNotify(false);
        // Both icons add to one counter, so an icon that raised its event when switching off would
        // show up as an extra count.
        img.gameObject().AddComponent<ToolIconButton>()->onClickEvent().AddListener([&] { ++raised; });
        tg.push_back(toggle);
    }
    Frames(1);
    tg[0]->SetGroup(toggles);
    tg[1]->SetGroup(toggles);
    // Counting starts only now, which leaves out anything raised while the toggles joined the
    // group.
    raised = 0;

    in().Tap(At(100, 0));
    Play(1);
    EXPECT_EQ(raised, 1) << "off to on";
    in().Tap(At(100, 0));
    Play(1);
    EXPECT_EQ(raised, 1) << "clicked while on: the group keeps it on, nothing raised";
    // Setting a toggle that is already on changes nothing, so no click follows.
    tg[1]->SetIsOn(true);
    EXPECT_EQ(raised, 1);
    in().Tap(At(-100, 0));
    Play(1);
    EXPECT_EQ(raised, 2) << "the other icon switches on, this one off";
    EXPECT_FALSE(tg[1]->isOn());
    in().Tap(At(100, 0));
    Play(1);
    EXPECT_EQ(raised, 3);
}

}  // namespace
}  // namespace dragtest
