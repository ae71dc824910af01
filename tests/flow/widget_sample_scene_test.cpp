// The widget sample scene from the real designer data, played by injected taps and drags: badges
// come in to every edge and corner and leave on a button, the edge slides come and go, icon bars
// are built from the page's cached sheet, and the tool bar's gate clicks, refuses and marks done.
#include "tests/flow/game_fixture.h"

#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_util.h"
#include "tools/ui_tool_complete_check.h"
#include "ui/appear_in_out_screen.h"
#include "ui/ui_effect.h"

namespace flowtest {
namespace {
using namespace engine;

// Taps and drags the sample scene's widgets by object name and checks where they come to rest and
// what state they report. SetUp loads the scene afresh for each test, so no test depends on
// another. Tap and DragToStar queue their input and play it at once, so a check may follow
// directly; effects that take time need a further StepSeconds first. Positions are compared in
// world units, while input goes in as screen points.
class WidgetSampleScene : public GameTest {
protected:
    // With googletest a fatal failure here keeps the test body from running, so the tests can
    // count on a loaded scene.
    void SetUp() override {
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("WidgetSample"));
        E().Step();
    }
    InputInjector& in() { return InputInjector::Of(E()); }
    // The default extra frame lets the scene react to the last event before the caller checks it.
    void Play(int extra = 1) {
        while (in().Pending()) E().Step();
        E().StepFrames(extra);
    }
    static Ref<GameObject> Find(const std::string& name) { return GameObject::Find(name); }
    static Vec2 ScreenOf(const std::string& name) {
        return RectTransformUtility::ScreenPointOf(*Find(name)->transform().AsRect());
    }
    void Tap(const std::string& name) {
        in().Tap(ScreenOf(name));
        Play();
    }
    // Presses the tool, moves it onto the star over half a second and lets go.
    void DragToStar(const std::string& tool) {
        // Both ends are read before the press, so the path stays fixed whatever the tool does
        // during the drag.
        Vec2 from = ScreenOf(tool), to = ScreenOf("Star");
        in().Press(from);
        in().NextFrame();
        // The last step, 30/30, lands exactly on the star, so the release does not jump.
        for (int i = 1; i <= 30; ++i) {
            in().Move(Vec2::LerpUnclamped(from, to, static_cast<float>(i) / 30));
            in().NextFrame();
        }
        in().Release(to);
        Play(40);
    }
    // Every badge, by its effect.
    static std::vector<Ref<UIEffect>> Badges() {
        std::vector<Ref<UIEffect>> out;
        // The `true` takes in inactive objects as well, so a hidden badge is still counted.
        for (auto& e : FindObjectsOfType<UIEffect>(true)) out.push_back(e);
        return out;
    }
    static Ref<UIToolCompleteCheck> Gate(const std::string& tool) { return Find(tool)->GetComponent<UIToolCompleteCheck>(); }
};

TEST_F(WidgetSampleScene, BadgesComeToEveryAnchorOnScreenAndLeaveOnAButton) {
    E().StepSeconds(2);
    auto badges = Badges();
    ASSERT_EQ(badges.size(), 9u);
    // The references are kept through the whole test, so the badges can still be asked about once
    // they are inactive.
    for (auto& badge : badges) {
        SCOPED_TRACE(badge->name());
        Vec3 at = badge->transform().position();
        EXPECT_NEAR(at.x, badge->targetPos().x, 1e-3);
        EXPECT_NEAR(at.y, badge->targetPos().y, 1e-3);
        for (Vec3 corner : badge->transform().AsRect()->GetWorldCorners()) {
            // The screen is 10.24 by 7.68 units about the origin, so its edges are at 5.12 and
            // 3.84; the extra 0.001 is for rounding.
            EXPECT_GE(corner.x, -5.121f);
            EXPECT_LE(corner.x, 5.121f);
            EXPECT_GE(corner.y, -3.841f);
            EXPECT_LE(corner.y, 3.841f);
        }
    }
    Tap("Away");
    E().StepSeconds(0.6);
    for (auto& badge : badges) EXPECT_FALSE(badge->gameObject().activeSelf()) << badge->name();
    Tap("Back");
    E().StepSeconds(1);
    for (auto& badge : badges) {
        EXPECT_TRUE(badge->gameObject().activeSelf()) << badge->name();
        EXPECT_NEAR(badge->transform().position().x, badge->targetPos().x, 1e-3) << badge->name();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(WidgetSampleScene, EdgeSlidesComeInAndLeaveOnTheMirroredArrow) {
    E().StepSeconds(2);
    auto cloud = Find("Cloud")->GetComponent<AppearInOutScreen>();
    auto kite = Find("Kite")->GetComponent<AppearInOutScreen>();
    EXPECT_TRUE(cloud->isShowEnd());
    EXPECT_TRUE(kite->isShowEnd());
    EXPECT_NEAR(cloud->transform().position().x, -5.12f + 0.6f, 1e-3) << "its left edge on the screen's";
    // The same rule at the right edge: the centre rests half a width, 0.5, inside 5.12, at 4.62.
    EXPECT_NEAR(kite->transform().position().x, 5.12f - 0.5f, 1e-3);
    Tap("SlideOut");
    E().StepSeconds(0.6);
    EXPECT_FALSE(cloud->isShowing());
    // The cloud is 1.2 wide and moves left by 1.2 / 1.5 = 0.8, from -4.52 to -5.32. It then spans
    // -5.92 to -4.72, with 0.8 of its 1.2 beyond the edge at -5.12.
    EXPECT_NEAR(cloud->transform().position().x, -5.12f + 0.6f - 1.2f / 1.5f, 1e-3) << "two thirds of it off screen";
    Tap("SlideIn");
    E().StepSeconds(0.6);
    EXPECT_TRUE(kite->isShowEnd());
}

TEST_F(WidgetSampleScene, IconBarsKeepTheCachedIconsAndSlideIn) {
    E().StepSeconds(1.5);
    auto shells = Find("ShellBar");
    auto gems = Find("GemBar");
    ASSERT_TRUE(shells);
    ASSERT_TRUE(gems);
    EXPECT_EQ(shells->transform().childCount(), 4);
    std::vector<std::string> names;
    for (auto* icon : gems->transform().children()) names.push_back(icon->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Icon1", "Icon2", "Icon4"})) << "gem 3 has no picture";
    // The height follows the icons really built, three and not four: 110 * 3 + 20 = 350.
    EXPECT_EQ(gems->transform().AsRect()->sizeDelta().y, (10 + 100) * 3 + 20);
    EXPECT_NEAR(shells->transform().localPosition().x, 0, 1e-3) << "slid into its holder";

    // A tapped gem is chosen: its grey copy shows over it.
    auto mark = gems->transform().GetChild(1)->Find("Toggle")->GetComponent<Graphic>();
    EXPECT_EQ(mark->tint().a, 0);
    in().Tap(RectTransformUtility::ScreenPointOf(*gems->transform().GetChild(1)->AsRect()));
    Play();
    EXPECT_EQ(mark->tint().a, 1);
}

TEST_F(WidgetSampleScene, TheToolBarGateClicksRefusesUnlocksAndMarksDone) {
    E().StepSeconds(1);
    Tap("Bell");
    EXPECT_TRUE(Gate("Bell")->Complete()) << "a click tool rings at the press";
    // The gate is complete at once, but its mark needs this time to grow to full size.
    E().StepSeconds(0.9);
    EXPECT_NEAR(Find("Bell")->transform().Find("Done")->localScale().x, 1, 1e-3) << "its done mark";

    // Taken before any drag, as the reference for both the refused and the accepted one.
    const Vec3 keyHome = Find("Key")->transform().position();
    DragToStar("Key");
    EXPECT_FALSE(Gate("Key")->Complete()) << "locked";
    EXPECT_NEAR(Find("Key")->transform().position().x, keyHome.x, 1e-3) << "never picked up";

    Tap("Unlock");
    // The same drag as the refused one, so only the tap on Unlock can account for the different
    // result.
    DragToStar("Key");
    EXPECT_TRUE(Gate("Key")->Complete());
    DragToStar("Wand");
    EXPECT_TRUE(Gate("Wand")->Complete());
    E().StepSeconds(1);
    EXPECT_NEAR(Find("Key")->transform().position().x, keyHome.x, 1e-3) << "back home after its drop";
    EXPECT_NEAR(Find("Key")->transform().Find("Done")->localScale().x, 1, 1e-3);
    // Covers the refused drag too: turning a locked tool away must not log an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace flowtest
