// The painting tools of the tool test scene, played by injected input from the third page of its
// tool bar: the dragged pen covers the canvas and completes once while the progress bar follows
// and retires its key; the makeup brush takes over from the finger pen and leaves no temporary
// canvas; on screen the brush lays its picture and the eraser wipes its canvas.
#include "tests/tools/paint_fixture.h"
#include "tests/tools/tool_scene_fixture.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/ui/image.h"
#include "tools/makeup_tool.h"
#include "tools/scribble_tool.h"
#include "ui/page_view.h"
#include "ui/progress_indicator.h"

namespace painttest {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Vec2;

template <class Base>
class PaintToolScene : public tooltest::ToolScene<Base> {
protected:
    using tooltest::ToolScene<Base>::in;
    using tooltest::ToolScene<Base>::Play;
    using tooltest::ToolScene<Base>::Walk;
    using tooltest::ToolScene<Base>::Hold;
    // The scene with its tool bar at the page of the painting tools.
    void LoadScene() {
        this->LoadToolScene();
        Ref<PageView> bar = engine::FindObjectOfType<PageView>();
        ASSERT_TRUE(bar);
        bar->GotoPage(2, false);
        this->E().Step();
    }
    static Vec2 ToolOnPage(const std::string& name) {
        return tooltest::ToolScene<Base>::ScreenOf("Canvas/ToolBar/Content/Page2/" + name);
    }
    // Presses a tool of the bar and pulls it straight up out of it; returns the pointer.
    Vec2 PullOut(const std::string& name) {
        const Vec2 at = ToolOnPage(name);
        in().Press(at);
        in().NextFrame();
        return Walk(at, at + Vec2{0, 80}, 6);
    }
    // Takes a tool out, up to the height of `from` and along to it, strokes it on to `to` and
    // lets it go home (after `beforeRelease`, when given).
    void StrokeWith(const std::string& name, Vec2 from, Vec2 to, const std::function<void()>& beforeRelease = {}) {
        Vec2 p = PullOut(name);
        p = Walk(p, {p.x, from.y}, 20);
        p = Walk(p, from, 20);
        Hold(from, 70);
        Walk(from, to, 40);
        Hold(to, 10);
        if (beforeRelease) {
            Play();
            beforeRelease();
        }
        in().Release(to);
        Play();
        this->E().StepFrames(40);
    }
};

using PaintToolSceneTest = PaintToolScene<enginetest::EngineTest>;

TEST_F(PaintToolSceneTest, ADraggedPenCompletesOnceWhileTheProgressBarFollowsAndRetiresItsKey) {
    LoadScene();
    auto pen = GameObject::Find("PenTool")->GetComponent<ScribbleTool>();
    auto canvas = GameObject::Find("PaintCanvas");
    auto meter = canvas->GetComponent<PaintCompleteChecker>();
    auto painter = canvas->GetComponent<RenderTexturePainter>();
    auto bar = GameObject::Find("PenProgress")->GetComponent<ProgressIndicator>();
    auto done = GameObject::FindIncludingInactive("PenDone");
    ASSERT_TRUE(pen && meter && bar && done);
    int completions = 0;
    pen->OnCheckComplete.AddListener([&completions] { ++completions; });

    // Row by row along the check points of the canvas, from the top.
    Vec2 p = PullOut("PenTool");
    Play();
    ASSERT_TRUE(pen->drager()->isDragging());
    EXPECT_EQ(BaseTool::currentTool, pen.get());
    float shown = 0;  // the fill the bar showed last
    for (int row = 0; row < 12 && completions == 0; ++row) {
        const float y = 1.76f - 0.32f * static_cast<float>(row);
        const Vec2 left = ScreenAt(*painter, 16, 192 - y * 100).xy(), right = ScreenAt(*painter, 496, 192 - y * 100).xy();
        const bool rightward = row % 2 == 0;
        p = Walk(p, rightward ? left : right, 10);
        Hold(p, 10);
        p = Walk(p, rightward ? right : left, 48);
        Play();
        if (bar->m_currentProgressKey == "PenTool") {
            EXPECT_GE(bar->progress->fillAmount(), shown);  // it only climbs
            EXPECT_LE(bar->progress->fillAmount(), meter->Progress() / pen->completeRate + 1e-4f);
            shown = bar->progress->fillAmount();
        }
    }
    EXPECT_GT(shown, 0.3f);
    EXPECT_GT(meter->Progress(), 0.9f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(done->activeSelf());
    Hold(p, 20);  // more strokes past the rate complete nothing
    in().Release(p);
    Play();
    EXPECT_EQ(completions, 1);

    E().StepFrames(80);  // the bar fills up, completes the key and hides
    EXPECT_TRUE(bar->completedProgressDic.contains("PenTool"));
    EXPECT_FALSE(bar->progressDic.contains("PenTool"));
    EXPECT_FALSE(bar->background->gameObject().activeSelf());
    EXPECT_EQ(bar->progress->fillAmount(), 0);

    StrokeWith("PenTool", ScreenAt(*painter, 100, 100).xy(), ScreenAt(*painter, 400, 100).xy());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(bar->progress->fillAmount(), 0);  // a retired key shows nothing
    EXPECT_FALSE(bar->background->gameObject().activeSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PaintToolSceneTest, TheMakeupBrushTakesOverFromTheFingerPenAndLeavesNoTemporaryCanvas) {
    LoadScene();
    auto finger = GameObject::Find("FingerPen")->GetComponent<ScribbleTool>();
    auto makeup = GameObject::Find("MakeupTool")->GetComponent<MakeupTool>();
    auto target = GameObject::Find("MakeupCanvas")->GetComponent<RenderTexturePainter>();
    auto meter = GameObject::Find("FingerCanvas")->GetComponent<PaintCompleteChecker>();
    auto hand = GameObject::FindIncludingInactive("Hand");
    const Vec2 fingerButton = tooltest::ToolScene<enginetest::EngineTest>::ScreenOf("Canvas/FingerArea/FingerPen");
    in().Tap(fingerButton);
    Play();
    ASSERT_EQ(BaseTool::currentTool, finger.get());
    EXPECT_TRUE(hand->activeSelf());

    // Pulled up from the bar and across the finger's picture to the makeup canvas.
    Vec2 p = PullOut("MakeupTool");
    p = Walk(p, ScreenAt(*meter->painter(), 0, 60).xy(), 20);
    Play();
    EXPECT_EQ(BaseTool::currentTool, makeup.get());
    EXPECT_TRUE(GameObject::Find("temp paint canvas"));
    p = Walk(p, ScreenAt(*target, 90, 90).xy(), 30);
    Hold(p, 10);
    in().Release(p);
    Play();
    EXPECT_EQ(meter->Progress(), 0);  // the finger pen stopped painting
    EXPECT_FALSE(GameObject::Find("temp paint canvas"));
    EXPECT_TRUE(target->isInited());
    EXPECT_EQ(target->sourceTexture()->width(), 180);  // the picture's blank
    EXPECT_EQ(BaseTool::currentTool, makeup.get());
    EXPECT_TRUE(hand->activeSelf());  // until the pen is tapped again

    E().StepFrames(40);
    in().Tap(fingerButton);
    Play();
    EXPECT_EQ(BaseTool::currentTool, finger.get());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// ---- on screen ----

using PaintToolScenePixels = PaintToolScene<enginetest::RenderTest>;

std::shared_ptr<engine::Texture2D> GeneratedPicture(const std::string& path) {
    std::ifstream file(std::filesystem::path(GAME_GENERATED_DIR) / "Resources" / (path + ".png"), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return engine::Texture2D::Decode(bytes.str());
}

engine::Color32 ScreenPixel(const std::shared_ptr<engine::Texture2D>& shot, const RenderTexturePainter& p, int px, int py) {
    engine::Vec3 s = ScreenAt(p, static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
    return shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
}

// A picture's pixel counted from its top-left, as canvas pixels are.
engine::Color32 PictureAt(const engine::Texture2D& picture, int px, int py) {
    return picture.GetPixel32(px, picture.height() - 1 - py);
}

TEST_F(PaintToolScenePixels, TheMakeupBrushLaysItsPictureAndTheEraserWipesItsCanvas) {
    LoadScene();
    auto makeup = GameObject::Find("MakeupCanvas")->GetComponent<RenderTexturePainter>();
    auto wiped = GameObject::Find("EraserCanvas")->GetComponent<RenderTexturePainter>();
    auto blush = GeneratedPicture("ToolTest/makeup_picture");
    auto grey = GeneratedPicture("ToolTest/eraser_picture");
    ASSERT_TRUE(blush && grey);
    const engine::Color32 background{0x20, 0x30, 0x50, 255};

    // Strokes along row 54 from the top of the 180-pixel canvases; row 126 mirrors it, so a
    // picture laid upside down shows.
    auto before = DrawScreen();
    EXPECT_TRUE(enginetest::Near(ScreenPixel(before, *wiped, 90, 54), PictureAt(*grey, 90, 54), 6));
    // The brush passes beside the heart's sides, where the picture is transparent: nothing shows
    // there, neither while it strokes nor once the stroke is laid.
    const int outsideY = 80;
    auto unchanged = [&](const std::shared_ptr<engine::Texture2D>& shot, std::vector<int> xs, const char* when) {
        for (int px : xs)
            EXPECT_TRUE(enginetest::Near(ScreenPixel(shot, *makeup, px, outsideY), ScreenPixel(before, *makeup, px, outsideY), 2))
                << px << " " << when;
    };
    for (int px : {4, 175}) ASSERT_EQ(PictureAt(*blush, px, outsideY).a, 0) << px;
    StrokeWith("MakeupTool", ScreenAt(*makeup, 18, 54).xy(), ScreenAt(*makeup, 162, 54).xy(), [&] {
        EXPECT_TRUE(GameObject::Find("temp paint canvas"));
        unchanged(DrawScreen(), {4}, "while stroking");  // the brush itself is over the right side
    });
    StrokeWith("EraserTool", ScreenAt(*wiped, 18, 54).xy(), ScreenAt(*wiped, 162, 54).xy());
    auto after = DrawScreen();

    for (int px : {45, 68, 112, 135}) {
        const engine::Color32 laid = PictureAt(*blush, px, 54);
        ASSERT_EQ(laid.a, 255) << px;
        EXPECT_TRUE(enginetest::Near(ScreenPixel(after, *makeup, px, 54), laid, 6)) << px;
        EXPECT_TRUE(enginetest::Near(ScreenPixel(after, *wiped, px, 54), background, 6)) << px;
    }
    // Away from the strokes the makeup canvas shows nothing over its backdrop, and the eraser's
    // picture stays.
    EXPECT_TRUE(enginetest::Near(ScreenPixel(after, *makeup, 90, 126), ScreenPixel(before, *makeup, 90, 126), 2));
    unchanged(after, {4, 175}, "once laid");
    EXPECT_TRUE(enginetest::Near(ScreenPixel(after, *wiped, 90, 126), PictureAt(*grey, 90, 126), 6));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace painttest
