// The control pad's relayed button events and held button, and the drag range that keeps a
// dragged element above its lowest height.
#include "tests/tools/drag_fixture.h"

#include "tools/control_pad.h"
#include "tools/dray_range.h"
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
    std::vector<std::string> heard;

    void SetUp() override {
        auto& body = Rect("Pad", {-350, -250}, {260, 160});
        circle = Item("Circle", {0, 0}, &body);
        left = Img("Left", {-90, 0}, {60, 60}, Color::White(), &body).gameObject().AddComponent<UITouchScale>();
        right = Img("Right", {90, 0}, {60, 60}, Color::White(), &body).gameObject().AddComponent<UITouchScale>();
        body.gameObject().SetActive(false);
        pad = body.gameObject().AddComponent<ControlPad>();
        pad->circleDrag = circle;
        body.gameObject().SetActive(true);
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
        heard.clear();
        Frames(1);
        return heard;
    }
    using Heard = std::vector<std::string>;
};

TEST_F(ControlPadTest, TheButtonPressedFirstIsHeldEveryFrameUntilItIsReleased) {
    EXPECT_EQ(pad->circleRect.get(), circle->transform().AsRect()) << "found at creation";
    EXPECT_EQ(Frame(), Heard{});
    pad->TouchDown(left);
    pad->TouchDown(right);
    EXPECT_EQ(heard, (Heard{"down:Left", "down:Right"}));
    EXPECT_EQ(Frame(), Heard{"hold:Left"});
    EXPECT_EQ(Frame(), Heard{"hold:Left"});
    heard.clear();
    pad->Click(left);
    pad->TouchUp(left);
    EXPECT_EQ(heard, (Heard{"click:Left", "up:Left"}));
    EXPECT_EQ(Frame(), Heard{"hold:Right"});
    heard.clear();
    pad->TouchUp(right);
    EXPECT_EQ(heard, Heard{"up:Right"});
    EXPECT_EQ(Frame(), Heard{});
    EXPECT_TRUE(pad->currentTouch.empty());
}

TEST_F(ControlPadTest, TheCircleMayAlwaysBeDraggedAndSaysWhereItIs) {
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
        E().Step();
        lowest = std::min(lowest, balloon->transform().position().y);
    }
    in().Release(At(0, -400));
    Play();
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    EXPECT_FLOAT_EQ(balloon->transform().position().y, 0.5f);
    EXPECT_FLOAT_EQ(balloon->transform().position().z, 0);
}

}  // namespace
}  // namespace dragtest
