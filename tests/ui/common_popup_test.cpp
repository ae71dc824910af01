/*
 * Checks that a new hand hint takes over from a running one instead of playing along with it. The
 * template holds the two tips inactive under Content, and the popup is shown and settled before
 * the hint starts. The two hints move along different axes, so any trace of the first shows up as
 * a height the second never has.
 */
#include "tests/ui/popup_fixture.h"

#include <cmath>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "ui/common_popup.h"

namespace {
using namespace engine;
using popuptest::PopUpTest;

class CommonPopupTest : public PopUpTest {
protected:
    void SetUp() override {
        // Help has a second child, so that the hand can move from index 0 to 1. The image starts
        // red and faint, so the white expected later must come from ShowHandTip.
        WriteFile("Resources/TestCommon.template.json", R"({"root": {"name": "TestCommon", "rect": {},
            "components": [{"type": "CommonPopup", "container": "#panel"}],
            "children": [{"name": "Container", "id": "panel", "rect": {"sizeDelta": [600, 400]}, "children": [
              {"name": "Content", "rect": {}, "children": [
                {"name": "Help", "rect": {}, "children": [
                  {"name": "HandUITip", "rect": {"sizeDelta": [80, 80]}, "active": false,
                   "components": [{"type": "Image", "color": [1, 0, 0, 0.2]}]},
                  {"name": "Other", "rect": {}}]},
                {"name": "HandClickTip", "rect": {}, "active": false}]}]}]}})");
    }
};

TEST_F(CommonPopupTest, AHandHintLoopReplacesTheRunningOneAndRestartsFromItsStart) {
    MakeScene();
    Ref<CommonPopup> popup = BasePopUp::Show<CommonPopup>("TestCommon", nullptr);
    ASSERT_TRUE(popup && popup->handTip && popup->clickTip);
    E().StepSeconds(1.8);  // in place, so world positions mean what they say
    RectTransform& hand = *popup->handTip;
    popup->ShowHandTip({-3, 0, 0}, {-3, 2, 0}, 0.5f);
    EXPECT_TRUE(hand.gameObject().activeSelf());
    EXPECT_EQ(hand.GetSiblingIndex(), 1) << "drawn above its siblings";
    EXPECT_EQ(hand.gameObject().GetComponent<Image>()->color(), Color::White());
    // 0.2 s of fading and 0.2 s of moving: the first hint is now on its way up in y.
    E().StepSeconds(0.4);

    popup->ShowHandTip({1, 0, 0}, {2, 0, 0}, 0.5f);
    float farthestY = 0;
    auto run = [&](double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.75 s is 45 frames and 0.65 s is 39.
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            E().Step();
            farthestY = std::max(farthestY, std::abs(hand.position().y));
        }
    };
    // The move ends at 0.2 + 0.5 = 0.7 s, so at 0.75 s the hand still rests at its end.
    run(0.75);  // faded in over 0.2 s, moved over 0.5 s
    EXPECT_NEAR(hand.position().x, 2, 1e-3);
    run(0.65);  // 0.1 s into the second loop's move
    EXPECT_GT(hand.position().x, 1);
    EXPECT_LT(hand.position().x, 1.5f) << "each loop starts again at its start";
    EXPECT_LT(farthestY, 1e-4f) << "the replaced loop no longer moves the hand";

    popup->HideHandTip();
    EXPECT_FALSE(hand.gameObject().activeSelf());
    EXPECT_FALSE(tween::IsTweening(&hand));
}

}  // namespace
