// The tool test scene's foam area, played by injected drags: the sponge rubbed over the area foams
// it to completion while the bar follows and retires the sponge's key; the shower wiped over it
// cleans it down to its allowance, clears the rest and hides the bar.
#include "tests/tools/tool_scene_fixture.h"

#include "engine/render/camera.h"
#include "tools/foam_tool.h"
#include "ui/progress_indicator.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;

class FoamScene : public tooltest::ToolScene<> {
protected:
    void SetUp() override {
        LoadToolScene();
        sponge = GameObject::Find("FoamTool")->GetComponent<FoamTool>();
        shower = GameObject::Find("FoamCleanTool")->GetComponent<FoamCleanTool>();
        bar = GameObject::Find("FoamProgress")->GetComponent<ProgressIndicator>();
        ASSERT_TRUE(sponge && shower && bar);
        sponge->random().Seed(3);
    }
    // The grid points on the screen, row by row, every second row backwards: a rubbing path.
    std::vector<Vec2> RubbingPath() const {
        const auto& points = sponge->foamZonePoints;
        engine::Camera& camera = *engine::Camera::main();
        std::vector<Vec2> path;
        const size_t columns = 4;
        for (size_t row = 0; row * columns < points.size(); ++row)
            for (size_t c = 0; c < columns; ++c) {
                size_t column = row % 2 ? columns - 1 - c : c;
                engine::Vec2 p = points[row * columns + column];
                path.push_back(camera.WorldToScreenPoint(sponge->foamAddContainer->TransformPoint({p.x, p.y, 0})).xy());
            }
        return path;
    }
    // Picks the tool up at its centre, takes it along the path and lets go at its end.
    void Rub(const engine::Component& tool) {
        const Vec2 start = ScreenOf(tool);
        in().Press(start);
        in().NextFrame();
        Vec2 at = start;
        for (Vec2 next : RubbingPath()) {
            Walk(at, next, 8);
            Hold(next, 8);
            at = next;
        }
        Play();
    }
    void Release() {
        in().Release(RubbingPath().back());
        Play();
    }

    Ref<FoamTool> sponge;
    Ref<FoamCleanTool> shower;
    Ref<ProgressIndicator> bar;
};

TEST_F(FoamScene, FoamIsLaidAndWipedToCompletionWhileTheBarFollows) {
    ASSERT_EQ(sponge->foamZonePoints.size(), 20u);
    auto foamed = GameObject::FindIncludingInactive("FoamedLabel");
    auto clean = GameObject::FindIncludingInactive("CleanLabel");
    Ref<GameObject> frame(&bar->background->gameObject());
    engine::Transform& container = *sponge->foamAddContainer;

    Rub(*sponge);
    EXPECT_TRUE(sponge->m_isComplete);
    EXPECT_TRUE(foamed->activeSelf());
    EXPECT_EQ(sponge->foamCount(), 20) << "foam goes on after the completion";
    EXPECT_EQ(container.childCount(), 20);
    Release();
    E().StepFrames(60);
    EXPECT_EQ(sponge->transform().parent()->name(), "FoamArea");
    EXPECT_TRUE(bar->completedProgressDic.contains("FoamTool")) << "full bar: the sponge's key retires";
    EXPECT_FALSE(frame->activeSelf());

    int starts = 0, ends = 0;
    shower->onToolStart().AddListener([&] { ++starts; });
    shower->onToolEnd().AddListener([&] { ++ends; });
    const Vec2 home = ScreenOf(*shower);
    in().Press(home);
    in().NextFrame();
    Walk(home, home + Vec2{0, 40}, 4);
    Play();
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(frame->activeSelf()) << "the shower shows its own key";
    EXPECT_EQ(bar->m_currentProgressKey, "FoamCleanTool");
    in().Release(home + Vec2{0, 40});
    Play();
    E().StepFrames(40);

    Rub(*shower);
    EXPECT_EQ(sponge->foamCount(), 0);
    EXPECT_TRUE(clean->activeSelf());
    EXPECT_FALSE(foamed->activeSelf());
    EXPECT_EQ(shower->_totalFoamCount, 20);
    Release();
    EXPECT_EQ(ends, 4) << "two ends a drag";
    E().StepFrames(40);
    EXPECT_EQ(container.childCount(), 0);
    EXPECT_FALSE(frame->activeSelf()) << "hidden at the completion";
    EXPECT_TRUE(bar->completedProgressDic.contains("FoamCleanTool")) << "wiped clean: the shower's key retires";
    EXPECT_TRUE(bar->m_currentProgressKey.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

}  // namespace
