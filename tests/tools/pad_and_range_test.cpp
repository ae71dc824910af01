// The tilt tool's lean by the device's tilt and its automatic turn, the control pad's relayed
// button events and held button, and the drag range that keeps a dragged element above its lowest
// height.
#include "tests/tools/drag_fixture.h"
#include "tests/tools/sprite_drag_fixture.h"

#include "core/messenger.h"
#include "tools/control_pad.h"
#include "tools/dray_range.h"
#include "tools/gravity_lean_tool.h"
#include "tools/sprite_touch.h"
#include "ui/game_indicatior.h"
#include "ui/ui_touch_scale.h"

namespace dragtest {
namespace {

using engine::Color;
using engine::GameObject;

class ControlPadTest : public DragTest {
protected:
    Ref<ControlPad> pad;
    Ref<UGUIDrag> circle;
    Ref<UITouchScale> left, right;
    // Entries have the form "event:button", such as "down:Left", in the order in which the pad
    // raised them.
    std::vector<std::string> heard;

    void SetUp() override {
        auto& body = Rect("Pad", {-350, -250}, {260, 160});
        circle = Item("Circle", {0, 0}, &body);
        left = Img("Left", {-90, 0}, {60, 60}, Color::White(), &body).gameObject().AddComponent<UITouchScale>();
        right = Img("Right", {90, 0}, {60, 60}, Color::White(), &body).gameObject().AddComponent<UITouchScale>();
        // The pad object is inactive while the component is added, so `circleDrag` is set before
        // the pad wakes up. The pad looks up `circleRect` from it at that moment; on an active
        // object it would find no circle.
        body.gameObject().SetActive(false);
        pad = body.gameObject().AddComponent<ControlPad>();
        pad->circleDrag = circle;
        body.gameObject().SetActive(true);
        // Builds a listener for one kind of event. The inner function copies `what` and the
        // fixture pointer, so it stays usable after `note` has gone out of scope.
        auto note = [this](const char* what) {
            return [this, what](UITouchScale& b) { heard.push_back(std::string(what) + ":" + b.name()); };
        };
        pad->OnTouchDown.Add(note("down"));
        pad->OnTouchUp.Add(note("up"));
        pad->OnClick.Add(note("click"));
        pad->OnTouchDownHold.Add(note("hold"));
        Frames(1);
    }
    std::vector<std::string> Frame() {
        // Clearing first means the result holds only what this one frame raised, without earlier
        // presses or releases.
        heard.clear();
        Frames(1);
        return heard;
    }
    using Heard = std::vector<std::string>;
};

TEST_F(ControlPadTest, TheButtonPressedFirstIsHeldEveryFrameUntilItIsReleased) {
    EXPECT_EQ(pad->circleRect.get(), circle->transform().AsRect()) << "found at creation";
    EXPECT_EQ(Frame(), Heard{});
    // The pad's handlers are called directly, without pointer input. They pass the event on at
    // once, while the hold event waits for a frame.
    pad->TouchDown(left);
    pad->TouchDown(right);
    EXPECT_EQ(heard, (Heard{"down:Left", "down:Right"}));
    EXPECT_EQ(Frame(), Heard{"hold:Left"});
    EXPECT_EQ(Frame(), Heard{"hold:Left"});
    heard.clear();
    pad->Click(left);
    pad->TouchUp(left);
    EXPECT_EQ(heard, (Heard{"click:Left", "up:Left"}));
    // The right button was pressed second and is still down, so it becomes the held one as soon as
    // the left is released.
    EXPECT_EQ(Frame(), Heard{"hold:Right"});
    heard.clear();
    pad->TouchUp(right);
    EXPECT_EQ(heard, Heard{"up:Right"});
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_TRUE(pad->currentTouch.empty());
}

TEST_F(ControlPadTest, TheCircleMayAlwaysBeDraggedAndSaysWhereItIs) {
    // The drag starts at the pad's centre, where the circle lies, and goes 50 pixels right. At 100
    // pixels a unit the circle starts at x = -3.5, so a value above -3.4 proves that it moved.
    in().Drag({At(-350, -250), At(-300, -200)}, 6);
    Play();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ControlPad circle at"));
    EXPECT_GT(circle->transform().position().x, -3.4f) << "the drag went ahead";
}

TEST_F(DragTest, ADragRangeHoldsADraggedElementAtItsLowestHeightInTheSameFrame) {
    auto balloon = Item("Balloon", {0, 200}, &Root());
    balloon->dragOnPointerDown = true;
    auto range = balloon->gameObject().AddComponent<DrayRange>();
    range->minHeight = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(range->maxHeight(), 2048);
    in().Press(At(0, 200));
    in().NextFrame();
    float lowest = 100;
    for (int i = 1; i <= 30; ++i) {
        in().Move(At(0, 200 - 20.0f * i));
        // The height is read after every single step. A range that corrected the element one frame
        // late would let a lower value through: from the eighth move on, the pointer is at 40
        // pixels or less, below the limit of 0.5 units.
        E().Step();
        lowest = std::min(lowest, balloon->transform().position().y);
    }
    in().Release(At(0, -400));
    Play();
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    EXPECT_FLOAT_EQ(balloon->transform().position().y, 0.5f);
    EXPECT_FLOAT_EQ(balloon->transform().position().z, 0);
}

// ---- the tilt tool ----

// What the tool tells the tilt hint.
class LeanHintRecord : public engine::Component {
public:
    int shows = 0, hides = 0;
    bool right = false;
    Vec3 at;
    // The record listens on the bus in place of a real hint, so the tests can count the messages
    // and read the last position and direction.
    void OnEnable() override {
        Messenger::AddListener(GameIndicatior::EVENT_SHOW_LEAN, this, &LeanHintRecord::Show);
        Messenger::AddListener(GameIndicatior::EVENT_HIDE_LEAN, this, &LeanHintRecord::Hide);
    }
    void Show(Vec3 position, bool directionRight) {
        ++shows;
        at = position;
        right = directionRight;
    }
    void Hide() { ++hides; }
};

class GravityLeanToolTest : public spritetest::SpriteDragTest {
protected:
    Ref<GravityLeanTool> tool;
    Ref<SpriteTouch> touch;
    Ref<LeanHintRecord> hint;
    int finished = 0;

    void SetUp() override {
        SpriteDragTest::SetUp();
        auto bottle = Body("Bottle", {-2, 0, 0}, {0.9f, 1.9f});
        touch = bottle->AddComponent<SpriteTouch>();
        touch->layerMask = 1;
        // The touch starts disabled, so finding it enabled after `begin()` shows that the tool
        // switched it on.
        touch->SetEnabled(false);
        tool = bottle->AddComponent<GravityLeanTool>();
        tool->onFinished.AddListener([this] { ++finished; });
        hint = GameObject::Create("Hint")->AddComponent<LeanHintRecord>();
    }
    // Angles are read in the range from 0 to 360, so an end angle of -30 appears as 330.
    float Angle() const { return tool->transform().localEulerAngles().z; }
    // Tilts the device and runs `frames` frames.
    void TiltFor(float x, int frames) {
        // The tilt stays set after the frames have run, until another call changes it or
        // `ClearTilt` removes it.
        in().Tilt({x, 0, -1});
        E().StepFrames(frames);
    }
};

TEST_F(GravityLeanToolTest, TiltingTheWayOfTheEndAngleLeansTheObjectUntilItIsThere) {
    tool->endEulerAngles = -30;
    E().Step();
    tool->begin();
    EXPECT_EQ(hint->shows, 1);
    EXPECT_TRUE(hint->right);
    EXPECT_EQ(hint->at, tool->transform().position());
    EXPECT_TRUE(touch->enabled()) << "a press may finish it";

    TiltFor(-0.5f, 30);  // left: the wrong way
    EXPECT_NEAR(Angle(), 0, 1e-3f);
    TiltFor(0.1f, 30);  // not more than the threshold
    EXPECT_NEAR(Angle(), 0, 1e-3f);
    TiltFor(0.4f, 10);
    EXPECT_NEAR(Angle(), 360 - 80.0f * 10 / 60, 0.01f) << "clockwise at 80 degrees a second";
    // 30 degrees at 80 a second take 22.5 frames, so the end is reached within these 20 frames
    // after the first 10. The turn may stop up to a frame's step away, hence the tolerance of 1
    // degree.
    TiltFor(0.4f, 20);
    EXPECT_NEAR(Angle(), 330, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(hint->hides, 1);
    EXPECT_FALSE(tool->_enableRotate);
    TiltFor(0.4f, 30);
    EXPECT_NEAR(Angle(), 330, 1) << "the step is over";
    EXPECT_EQ(finished, 1);
}

TEST_F(GravityLeanToolTest, ALeftLeanTurnsCounterClockwiseWithATiltToTheLeft) {
    tool->endEulerAngles = 45;
    E().Step();
    tool->begin();
    EXPECT_FALSE(hint->right);
    TiltFor(0.6f, 20);
    EXPECT_NEAR(Angle(), 0, 1e-3f);
    // 45 degrees at 80 a second take about 34 frames, so 40 are enough.
    TiltFor(-0.6f, 40);
    EXPECT_NEAR(Angle(), 45, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(GravityLeanToolTest, APressOnTheObjectTurnsItToTheEndBySelfAndFinishesOnce) {
    tool->endEulerAngles = -30;
    E().Step();
    tool->begin();
    // Six frames turn the object by 8 degrees and leave 22. The automatic turn makes 5 degrees a
    // frame, so five frames cover the rest.
    TiltFor(0.4f, 6);  // part of the way by hand
    // Without the tilt, the remaining movement can only come from the automatic turn.
    in().ClearTilt();
    in().Tap(Screen(tool->transform().position()));
    Play();
    EXPECT_EQ(hint->hides, 1) << "the press ends the tilt step";
    EXPECT_FALSE(tool->_enableRotate);
    EXPECT_TRUE(tool->_isManualTrigger);
    E().StepFrames(5);  // 300 degrees a second
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(Angle(), 330);
    EXPECT_EQ(hint->hides, 2) << "and the end of the turn again";
    E().StepFrames(30);
    EXPECT_EQ(finished, 1);

    in().Tap(Screen(tool->transform().position()));  // the press is no longer listened to
    Play();
    EXPECT_FALSE(tool->_isManualTrigger);
    EXPECT_EQ(finished, 1);
}

TEST_F(GravityLeanToolTest, TheAutomaticTurnStopsOnAnEndAngleBetweenTwoOfItsSteps) {
    struct Case {
        float end;
        int frames;  // at 5 degrees a frame
    };
    // None of these angles is a multiple of 5, so the last step must be cut short: 7.5 is reached
    // by 5 and then 2.5, -12.5 by two full steps and a half one, and 182 by 36 full steps and one
    // of 2 degrees.
    for (const Case c : {Case{7.5f, 2}, Case{-12.5f, 3}, Case{182, 37}}) {
        tool->transform().SetLocalEulerAngles({0, 0, 0});
        tool->endEulerAngles = c.end;
        // The counter runs on through all cases, so each one compares with its value before the
        // turn.
        const int before = finished;
        tool->manualTrigger();
        E().StepFrames(c.frames);
        EXPECT_EQ(finished, before + 1) << c.end;
        // The difference is taken around the circle, because -12.5 is read back as 347.5.
        EXPECT_NEAR(engine::DeltaAngle(Angle(), c.end), 0, 1e-3f) << c.end;
        E().StepFrames(10);
        EXPECT_EQ(finished, before + 1) << c.end << ": no more turning";
    }
}

}  // namespace
}  // namespace dragtest
