// The tool test scene's paged tool bar, played by injected input: a sideways swipe on a tool pages
// the bar, an upward pull takes the tool out; the collision-trigger tool lights the hover label
// over a target, shows the targets' arrows while dragged and goes home after the drop.
#include "tests/tools/tool_scene_fixture.h"

#include "tools/collision_trigger_tool.h"
#include "ui/page_view.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;

class ToolBarScene : public tooltest::ToolScene<> {
protected:
    void SetUp() override {
        LoadToolScene();
        bar = engine::FindObjectOfType<PageView>();
        crystal = engine::FindObjectOfType<CollisionTriggerTool>();
        ASSERT_TRUE(bar && crystal);
    }

    Ref<PageView> bar;
    Ref<CollisionTriggerTool> crystal;
};

TEST_F(ToolBarScene, ASwipeOnAToolPagesTheBarAndAPullTakesTheToolOut) {
    EXPECT_EQ(bar->totalPage(), 2);  // the last page index of three
    auto wand = GameObject::Find("WandTool")->GetComponent<UGUIDrag>();
    const Vec2 w = ScreenOf("Canvas/ToolBar/Content/Page0/WandTool");
    in().Press(w);
    in().NextFrame();
    Walk(w, w + Vec2{-150, 0}, 6);  // a quick sideways swipe starting on the wand
    in().Release(w + Vec2{-150, 0});
    Play();
    EXPECT_EQ(bar->currentPage(), 1);
    EXPECT_FALSE(wand->isHeld());
    E().StepFrames(40);
    EXPECT_NEAR(bar->content->anchoredPosition().x, -640, 1);

    bar->GotoPage(0, false);
    E().Step();
    const Vec2 c = ScreenOf("Canvas/ToolBar/Content/Page0/CrystalTool");
    auto label = GameObject::FindIncludingInactive("HoverLabel");
    auto starArrow = GameObject::Find("Canvas/Star")->transform().Find("Arrow");
    in().Press(c);
    in().NextFrame();
    Walk(c, c + Vec2{0, 80}, 6);  // pulled straight up out of the bar
    Play();
    ASSERT_TRUE(crystal->drager()->isDragging());
    EXPECT_EQ(crystal->transform().parent()->name(), "Canvas");
    EXPECT_TRUE(starArrow->gameObject().activeSelf());
    EXPECT_EQ(bar->currentPage(), 0);

    const Vec2 star = ScreenOf("Canvas/Star"), moon = ScreenOf("Canvas/Moon");
    Walk(c + Vec2{0, 80}, star, 10);
    Hold(star, 30);
    Play();
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(crystal->currentCollider()->name(), "Star");
    Walk(star, moon, 20);
    Hold(moon, 30);
    in().Release(moon);
    Play();
    EXPECT_EQ(crystal->currentCollider()->name(), "Moon");
    EXPECT_FALSE(label->activeSelf()) << "the hover label goes with the drop";
    EXPECT_FALSE(starArrow->gameObject().activeSelf());
    EXPECT_TRUE(crystal->isDragTool());  // unhittable in the bar until it is home
    E().StepFrames(40);
    EXPECT_FALSE(crystal->isDragTool());
    EXPECT_EQ(crystal->transform().parent()->name(), "Page0");
    EXPECT_EQ(crystal->targetColliderCount, 2);
    EXPECT_EQ(bar->currentPage(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

}  // namespace
