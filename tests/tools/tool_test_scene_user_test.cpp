// The tool test scene tried as a new user would, at 4:3 and at 16:9: each area's bar follows only
// its own tools, the labels stand apart, the finger pen has its own picture, meter and bar, and a
// finger pen that is picked up paints nothing while another tool is dragged.
#include "tests/tools/tool_scene_fixture.h"

#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "tools/foam_tool.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/scribble_tool.h"
#include "ui/page_view.h"
#include "ui/progress_indicator.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;

// Runs each test at two window shapes and checks that the areas of one tool scene do not disturb
// each other. The size enters through the engine options, so the scene is already laid out for it
// when the setup looks up the bars and the page view. Tools are then dragged along paths converted
// from picture or container coordinates to the screen. After each drag a test looks both at the
// bar that should have moved and at those that should not have.
struct Size {
    int width, height;
};

class ToolSceneAsANewUser : public tooltest::ToolScene<>, public testing::WithParamInterface<Size> {
protected:
    engine::EngineOptions Options() override {
        // Starts from the inherited options, which hold the resource and scene folders; only the
        // window size differs.
        auto o = ToolScene<>::Options();
        o.screenWidth = GetParam().width;
        o.screenHeight = GetParam().height;
        return o;
    }
    void SetUp() override {
        LoadToolScene();
        penBar = GameObject::Find("PenProgress")->GetComponent<ProgressIndicator>();
        foamBar = GameObject::Find("FoamProgress")->GetComponent<ProgressIndicator>();
        bar = engine::FindObjectOfType<PageView>();
        ASSERT_TRUE(penBar && foamBar && bar);
    }
    // Picks a tool up at its centre, pulls it up and along `path`, then lets go.
    void DragAlong(const Vec2 from, const std::vector<Vec2>& path) {
        in().Press(from);
        in().NextFrame();
        // Lifting the tool 60 pixels first takes it clear of its place before it heads for the
        // path.
        Vec2 at = Walk(from, from + Vec2{0, 60}, 6);
        for (Vec2 next : path) {
            at = Walk(at, next, 10);
            // A few frames at each point let the tool, which trails the pointer, arrive before the
            // next leg begins.
            Hold(next, 6);
        }
        in().Release(at);
        Play();
        E().StepFrames(40);
    }
    // The screen rectangle of a UI element.
    static engine::Rect OnScreen(const GameObject& go) {
        // Corners 0 and 2 lie diagonally opposite; taking the smaller and larger coordinates gives
        // a valid rectangle even if the element is mirrored.
        auto c = go.transform().AsRect()->GetWorldCorners();
        engine::Camera& camera = *engine::Camera::main();
        Vec2 a = camera.WorldToScreenPoint(c[0]).xy(), b = camera.WorldToScreenPoint(c[2]).xy();
        return engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        // The comparisons are strict, so boxes that merely touch do not overlap: spans 0 to 10 and
        // 10 to 20 fail on 10 < 10.
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
    // The foam area rubbed with the sponge along its grid, then washed with the shower.
    void FoamAndWash() {
        auto sponge = GameObject::Find("FoamTool")->GetComponent<FoamTool>();
        // A fixed seed makes the sponge's random choices the same on every run.
        sponge->random().Seed(3);
        engine::Camera& camera = *engine::Camera::main();
        std::vector<Vec2> path;
        // The zone points are local to the foam container, so they pass through its transform and
        // then the camera to become pointer positions.
        for (engine::Vec2 p : sponge->foamZonePoints)
            path.push_back(camera.WorldToScreenPoint(sponge->foamAddContainer->TransformPoint({p.x, p.y, 0})).xy());
        DragAlong(ScreenOf(*sponge), path);
        // The shower follows the same path as the sponge, so it passes wherever foam was put on.
        DragAlong(ScreenOf("Canvas/FoamArea/FoamCleanTool"), path);
    }

    Ref<ProgressIndicator> penBar, foamBar;
    Ref<PageView> bar;
};

TEST_P(ToolSceneAsANewUser, EachBarFollowsOnlyItsOwnArea) {
    Ref<GameObject> penFrame(&penBar->background->gameObject());
    FoamAndWash();
    EXPECT_TRUE(GameObject::Find("CleanLabel")) << "washed clean";
    EXPECT_TRUE(foamBar->completedProgressDic.contains("FoamCleanTool"));
    // Both dictionaries are checked, because a tool's entry could be under way or already
    // completed.
    EXPECT_TRUE(penBar->progressDic.empty() && penBar->completedProgressDic.empty()) << "the pen's bar heard the foam";
    EXPECT_EQ(penBar->progress->fillAmount(), 0);
    EXPECT_TRUE(penFrame->activeSelf()) << "the pen's bar stays in place";

    // The pen sits on another page of the tool bar, so the page is changed and a frame run before
    // its screen position is read.
    bar->GotoPage(2, false);
    E().Step();
    auto painter = GameObject::Find("PaintCanvas")->GetComponent<RenderTexturePainter>();
    auto at = [&](float px, float py) {
        // Turns a pixel of the 512 by 384 picture, counted from its top left, into local units at
        // 100 pixels a unit from the centre. Pixel (60, 120) becomes (-1.96, 0.72).
        engine::Vec3 local{(px - 256) * 0.01f, (192 - py) * 0.01f, 0};
        return engine::Camera::main()->WorldToScreenPoint(painter->transform().TransformPoint(local)).xy();
    };
    DragAlong(ScreenOf("Canvas/ToolBar/Content/Page2/PenTool"), {at(60, 120), at(450, 120), at(450, 260), at(60, 260)});
    EXPECT_GT(penBar->progress->fillAmount(), 0.05f);
    EXPECT_FALSE(foamBar->progressDic.contains("PenTool")) << "the foam bar heard the pen";
    EXPECT_EQ(foamBar->progress->fillAmount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

// The foam area's two labels take turns in one place.
bool TakeTurns(const std::string& a, const std::string& b) {
    // The pair is accepted in either order, because each label is compared in turn with all the
    // graphics.
    return (a == "FoamedLabel" && b == "CleanLabel") || (a == "CleanLabel" && b == "FoamedLabel");
}

TEST_P(ToolSceneAsANewUser, LabelsStandApartFromEverythingElse) {
    const char* labels[] = {"HoverLabel", "PenDone", "FingerDone", "FoamedLabel", "CleanLabel"};
    // All labels are switched on together, even those that never appear at the same time in play;
    // TakeTurns excuses that one pair.
    for (const char* name : labels) GameObject::FindIncludingInactive(name)->SetActive(true);
    // Brings the layout and draw order up to date with the labels just switched on, before either
    // is read.
    engine::Canvas::ForceUpdateCanvases();
    engine::Canvas& canvas = *GameObject::Find("Canvas")->GetComponent<engine::Canvas>();
    for (const char* name : labels) {
        Ref<GameObject> label = GameObject::Find(name);
        const engine::Rect box = OnScreen(*label);
        for (const engine::Canvas::Entry& e : canvas.drawOrder()) {
            engine::Graphic* g = e.graphic.get();
            // Passes over entries whose graphic is gone, the label itself, and graphics too
            // transparent to be seen.
            if (!g || &g->gameObject() == label.get() || g->color().a <= 0.01f) continue;
            if (TakeTurns(name, g->gameObject().name())) continue;
            const engine::RectTransform& rt = g->rectTransform();
            if (rt.anchorMin() != rt.anchorMax()) continue;  // stretched layers
            // The tiny box makes this a test of the graphic's position alone: an element counts as
            // hidden when that point lies outside its clip.
            if (e.clip && !Overlap(*e.clip, {g->transform().position().x, g->transform().position().y, 0.01f, 0.01f}))
                continue;  // on a page the bar does not show
            EXPECT_FALSE(Overlap(box, OnScreen(g->gameObject()))) << name << " over " << g->gameObject().name();
        }
        for (const char* picture : {"PaintCanvas", "FingerCanvas", "MakeupCanvas", "EraserCanvas"}) {
            auto p = GameObject::Find(picture)->GetComponent<RenderTexturePainter>();
            engine::Camera& camera = *engine::Camera::main();
            // Half the picture's size in local units: at 100 pixels a unit, a width of 512 gives
            // 2.56 to each side of the centre.
            const float hw = p->canvasWidth() * 0.005f, hh = p->canvasHeight() * 0.005f;
            Vec2 a = camera.WorldToScreenPoint(p->transform().TransformPoint({-hw, -hh, 0})).xy();
            Vec2 b = camera.WorldToScreenPoint(p->transform().TransformPoint({hw, hh, 0})).xy();
            EXPECT_FALSE(Overlap(box, engine::Rect::MinMax(a.x, a.y, b.x, b.y))) << name << " over " << picture;
        }
    }
}

TEST_P(ToolSceneAsANewUser, TheFingerPenPaintsItsOwnPictureWithItsOwnMeterAndBar) {
    auto finger = GameObject::Find("FingerPen")->GetComponent<ScribbleTool>();
    auto meter = GameObject::Find("FingerCanvas")->GetComponent<PaintCompleteChecker>();
    auto fill = GameObject::Find("Canvas/FingerArea/FingerBar/Frame/Fill")->GetComponent<engine::Image>();
    auto hand = GameObject::FindIncludingInactive("Hand");
    const float contentAt = bar->content->anchoredPosition().x;

    // A drag starting on the finger pen's button does not slide the tool bar.
    const Vec2 button = ScreenOf(*finger);
    in().Press(button);
    in().NextFrame();
    // The pointer moves 150 pixels sideways, a movement that could otherwise be taken for a page
    // swipe.
    Walk(button, button + Vec2{-150, 0}, 6);
    in().Release(button + Vec2{-150, 0});
    Play();
    E().StepFrames(30);
    EXPECT_EQ(bar->content->anchoredPosition().x, contentAt);
    EXPECT_EQ(bar->currentPage(), 0);

    // A tap, unlike the drag before it, makes the finger pen the current tool, and it stays so
    // with no finger down.
    in().Tap(button);
    Play();
    ASSERT_EQ(BaseTool::currentTool, finger.get());
    // The sponge dragged meanwhile paints nothing, and the hand stays where it was.
    const Vec2 handAt = hand->transform().AsRect()->anchoredPosition();
    // The pen is still current during this drag, so it could mistake the sponge's pointer for its
    // own; the unchanged meter and hand show that it does not.
    DragAlong(ScreenOf("Canvas/FoamArea/FoamTool"), {ScreenOf("Canvas/FoamArea/Backdrop")});
    EXPECT_EQ(meter->Progress(), 0);
    EXPECT_EQ(hand->transform().AsRect()->anchoredPosition(), handAt);

    // Row by row over the finger's picture: the bar fills with the meter and the pen says so.
    auto painter = meter->painter();
    engine::Camera& camera = *engine::Camera::main();
    auto at = [&](float x, float y) { return camera.WorldToScreenPoint(painter->transform().TransformPoint({x, y, 0})).xy(); };
    float shown = 0;
    // Each row must raise the fill above the value the previous row left, so a bar that moves only
    // once would fail.
    for (float y : {0.3f, 0.0f, -0.3f}) {
        in().Press(at(-1.1f, y));
        in().NextFrame();
        Walk(at(-1.1f, y), at(1.1f, y), 40);
        in().Release(at(1.1f, y));
        Play();
        // One more frame after the release gives the bar time to take over the meter's last value.
        E().Step();
        EXPECT_GT(fill->fillAmount(), shown) << "the finger's bar follows its strokes";
        shown = fill->fillAmount();
    }
    EXPECT_GT(meter->Progress(), 0.9f);
    // The bar is exactly full although the meter is only required to be above 0.9: completion
    // fills the bar, not total coverage.
    EXPECT_EQ(fill->fillAmount(), 1);
    EXPECT_TRUE(GameObject::Find("FingerDone"));
    EXPECT_FALSE(GameObject::Find("PenDone")) << "the other pen's picture is not done";
    EXPECT_EQ(penBar->progress->fillAmount(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ToolSceneAsANewUser, testing::Values(Size{1024, 768}, Size{1280, 720}),
                         [](const testing::TestParamInfo<Size>& i) {
                             // Names each run after its size, such as "1024x768", so a failure
                             // shows which window shape it belongs to.
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
