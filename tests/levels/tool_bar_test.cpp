// The level's tool bar, icon bars, hints and page buttons.
#include "tests/levels/level_fixture.h"

#include "core/block_layer.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "tools/second_scroll_view.h"
#include "tools/tool_icon_button.h"
#include "ui/ui_touch_scale.h"

namespace {
using namespace engine;
using leveltest::LevelTest;

// Lays out bars, icon groups and buttons by hand under the level's UI, then starts the level so
// that the UI controller finds them. Objects are therefore built before StartLevel(), and the
// tests read positions, active flags and the number of input blocks at chosen times.
class ToolBarTest : public LevelTest {
protected:
    // A first bar of `children` children (child 0 its back), hidden at -150.
    RectTransform& MakeBar(int children) {
        // Icons stand 100 apart from y 300 downwards, all at x 0, so a change of x can only come
        // from the slide.
        RectTransform& bar = Child("Left_Anchor/FirstBar");
        bar.SetAnchoredPosition({-150, 0});
        for (int i = 0; i < children; ++i) Rect("Icon" + std::to_string(i), {0, 300.0f - 100 * i}, {80, 80}, &bar);
        bar.gameObject().SetActive(false);
        return bar;
    }
    float X(const RectTransform& bar, int i) const { return bar.GetChild(i)->AsRect()->anchoredPosition().x; }
};

TEST_F(ToolBarTest, TheBarSlidesInThenSixIconsOneAfterAnother) {
    MakeLevel();
    RectTransform& bar = MakeBar(10);
    RectTransform& home = Rect("HomeBtn", {0, 100}, {80, 80});
    StartLevel();
    const double t0 = Now();
    // The checks that follow run before any step: the routine has already shown the bar, put up
    // its block and moved icons 1 to 6 aside.
    ui->StartRoutine(ui->ShowUI(0.7f));
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);
    EXPECT_EQ(X(bar, 0), 0);
    EXPECT_EQ(X(bar, 1), -200);
    EXPECT_EQ(X(bar, 6), -200);
    EXPECT_EQ(X(bar, 7), 0);  // shown without animation

    // Seven entries let the index match the child number; entry 0 stays unused because the back
    // does not slide.
    std::vector<double> starts(7, -1);
    E().StepUntil([&] {
        for (int i = 1; i <= 6; ++i)
            if (starts[static_cast<size_t>(i)] < 0 && X(bar, i) != -200) starts[static_cast<size_t>(i)] = Now() - t0;
        return starts[6] >= 0;
    }, 120);
    EXPECT_NEAR(bar.anchoredPosition().x, 85, 0.5);
    // Icon 1 starts at 0.85 s and the others 0.1 s apart, which puts icon 6 at 0.85 + 5 * 0.1 =
    // 1.35 s.
    EXPECT_NEAR(starts[1], 0.85, 2.0 / 60);
    for (size_t i = 2; i <= 6; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.1, 1.5 / 60);
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);  // until the last icon is on its way
    // The block goes 0.1 s after the sixth start, at about 1.45 s; this step reaches about 1.5 s.
    E().StepSeconds(0.15);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    E().StepSeconds(1);
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(X(bar, i), 0, 1e-3);
    EXPECT_NEAR(home.anchoredPosition().y, -60, 1e-3);
}

TEST_F(ToolBarTest, ABarWithFewIconsDoesNotWaitForTheMissingOnes) {
    MakeLevel();
    MakeBar(4);
    StartLevel();
    const double t0 = Now();
    ui->StartRoutine(ui->ShowUI(0.7f));
    E().StepUntil([&] { return BlockLayer::blocks().empty(); }, 120);
    // Four children are the back and three icons. The block is gone at 0.85 + 0.3 = 1.15 s, where
    // six icons would hold it until 1.45 s.
    EXPECT_NEAR(Now() - t0, 0.85 + 3 * 0.1, 2.0 / 60);
}

TEST_F(ToolBarTest, TheSecondBarTakesTheFirstBarsPlaceAndConfirmsWhenHidden) {
    MakeLevel();
    RectTransform& first = MakeBar(2);
    // Put in its shown place directly, so the test does not depend on ShowUI().
    first.gameObject().SetActive(true);
    first.SetAnchoredPosition({90, 0});
    RectTransform& second = Child("Left_Anchor/SecondBar");
    second.SetAnchoredPosition({-150, 0});
    RectTransform& content = Child("ScrollBar/Viewport/Content", &second);
    RectTransform& close = Rect("CloseBtn", {0, 0}, {40, 40}, &second);
    close.gameObject().AddComponent<UITouchScale>();
    second.gameObject().AddComponent<SecondScrollView>()->closeBtn = &close;
    Transform& holder = Child("Left_Anchor/SecondIcons");
    std::vector<Ref<Toggle>> toggles;
    for (const char* name : {"ColorGroup", "ShellGroup"}) {
        // Groups are parked at (2000, 2000), and a group that is replaced must return to this
        // spot.
        RectTransform& group = Rect(name, {2000, 2000}, {100, 300}, &holder);
        group.gameObject().AddComponent<VerticalLayoutGroup>();
        auto toggleGroup = group.gameObject().AddComponent<ToggleGroup>();
        for (int i = 0; i < 2; ++i) {
            RectTransform& icon = Rect(std::string(name) + std::to_string(i), {0, 0}, {80, 80}, &group);
            icon.gameObject().AddComponent<Image>();
            auto toggle = icon.gameObject().AddComponent<Toggle>();
            toggle->SetGroup(toggleGroup);
            // Starts switched off without raising a change event.
            toggle->SetIsOnWithoutNotify(false);
            icon.gameObject().AddComponent<ToolIconButton>();
            // The order is ColorGroup0, ColorGroup1, ShellGroup0, ShellGroup1, so toggles[1] is a
            // colour and toggles[2] a shell.
            toggles.push_back(toggle);
        }
    }
    GameObject& hidden = Rect("HiddenGroup", {0, 0}, {10, 10}, &holder).gameObject();
    hidden.AddComponent<HorizontalLayoutGroup>();
    hidden.SetActive(false);
    StartLevel();
    ASSERT_EQ(ui->SecondIcons.size(), 2u);  // the inactive group is not one
    EXPECT_FALSE(ui->SecondIcons[0]->gameObject().activeSelf());  // hidden by the wiring

    ui->ShowSecondBar("ColorGroup");
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);
    E().StepSeconds(1.5);
    // The bar has arrived and the block is gone by now, while the group inside is still moving; it
    // needs the further 0.7 s below.
    EXPECT_GT(content.GetChild(0)->AsRect()->anchoredPosition().y, 0);  // sliding down into place
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_NEAR(second.anchoredPosition().x, 80, 1e-3);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    ASSERT_EQ(content.childCount(), 1);
    EXPECT_EQ(content.GetChild(0)->gameObject().name(), "ColorGroup");
    E().StepSeconds(0.7);
    EXPECT_NEAR(content.GetChild(0)->AsRect()->anchoredPosition().y, 0, 1e-3);

    // An icon's click says which icon; the close button pops in.
    toggles[1]->GetComponent<ToolIconButton>()->onClickEvent().Invoke();
    EXPECT_EQ(view->heard, (std::vector<std::string>{"OnChangeColor ColorGroup1"}));

    // Another group takes the place of the one shown, which goes back under the holder.
    ui->ShowSecondBar(1);
    E().StepSeconds(1.5);
    ASSERT_EQ(content.childCount(), 1);
    EXPECT_EQ(content.GetChild(0)->gameObject().name(), "ShellGroup");
    RectTransform* color = holder.Find("ColorGroup")->AsRect();
    EXPECT_EQ(color->anchoredPosition(), (Vec2{2000, 2000}));
    EXPECT_FALSE(color->gameObject().activeSelf());

    toggles[2]->SetIsOn(true);
    // Drops whatever was heard before, so the comparison covers only what hiding sends.
    view->heard.clear();
    // The message takes its name from the group on show, ShellGroup, and is sent before any step.
    // With false the first bar stays hidden.
    ui->HideSecondBar(false);
    EXPECT_EQ(view->heard, (std::vector<std::string>{"OnShellConfirmed"}));
    EXPECT_TRUE(BlockLayer::blocks().empty());  // without the first bar, at once
    E().StepSeconds(0.9);
    EXPECT_FALSE(second.gameObject().activeSelf());
    EXPECT_FALSE(close.gameObject().activeSelf());
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_FALSE(first.gameObject().activeSelf());

    ui->ShowSecondBar(7);  // no such group
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no secondary icon group 7"));
}

TEST_F(ToolBarTest, HintsAndPageButtons) {
    MakeLevel();
    RectTransform& hint = Child("HandUITip");
    Rect("Hand", {0, 0}, {50, 50}, &hint).gameObject().AddComponent<Image>();
    RectTransform& next = Rect("NextBtn", {300, -300}, {80, 80});
    next.gameObject().AddComponent<Image>();
    next.gameObject().AddComponent<UITouchScale>();
    StartLevel();
    EXPECT_FALSE(next.gameObject().activeSelf());  // hidden at zero scale when found
    EXPECT_EQ(next.localScale(), (Vec3{0, 0, 0}));

    // A second hint replaces the first: one loop, from the new start.
    ui->ShowHandTip({-1, 0, 0}, {1, 0, 0}, 1);
    E().StepSeconds(0.5);
    ui->ShowHandTip({0, 2, 0}, {0, -2, 0}, 1);
    EXPECT_EQ(ui->handTip->position(), (Vec3{0, 2, 0}));
    E().StepSeconds(0.1);
    // The first hint moved along x; if its loop were still running, x would leave 0.
    EXPECT_NEAR(ui->handTip->position().x, 0, 1e-4);
    E().StepSeconds(1.6);  // a whole loop of 1.6 s later it starts again from its start
    // This is 1.7 s after the second call, so 0.1 s into the second pass, when the hand has hardly
    // left y 2.
    EXPECT_NEAR(ui->handTip->position().y, 2, 0.05);
    ui->HideHandTip();
    EXPECT_FALSE(hint.gameObject().activeSelf());

    int clicks = 0;
    ui->ShowNextStepBtn([&] { ++clicks; });
    EXPECT_TRUE(next.gameObject().activeSelf());
    auto press = next.GetComponent<UITouchScale>();
    EXPECT_FALSE(press->enabled());  // until it has popped in
    ui->ShowNextStepBtn([&] { clicks += 10; });  // already shown: nothing
    E().StepSeconds(0.55);
    EXPECT_TRUE(press->enabled());
    in().Tap(RectTransformUtility::ScreenPointOf(next));
    Play();
    // Had the second call replaced the handler this would be 10, and had it added one, 11.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(next.gameObject().activeSelf());
    // The click also removes its listener, so showing the button again later cannot run the old
    // handler.
    EXPECT_EQ(press->onTouchClick.listenerCount(), 0u);
}

}  // namespace
