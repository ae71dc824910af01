// The tool test scene from the real designer data: its canvas reveals the picture where a stroke
// passes, and its meter counts the stroke.
#include "tests/tools/paint_fixture.h"
#include "tests/tools/tool_scene_fixture.h"

namespace painttest {
namespace {

using ToolTestScene = tooltest::ToolScene<enginetest::RenderTest>;

TEST_F(ToolTestScene, StrokeRevealsThePictureAndCountsTowardCoverage) {
    LoadToolScene();
    auto canvas = engine::GameObject::Find("PaintCanvas");
    ASSERT_TRUE(canvas);
    auto painter = canvas->GetComponent<RenderTexturePainter>();
    auto meter = canvas->GetComponent<PaintCompleteChecker>();
    ASSERT_TRUE(painter->isInited());
    EXPECT_EQ(painter->canvasWidth(), 512);  // the picture's size
    EXPECT_EQ(painter->canvasHeight(), 384);
    EXPECT_EQ(meter->Progress(), 0);
    EXPECT_GT(meter->totalCount(), 0);

    const auto before = DrawScreen()->GetPixel32(512, 300);
    for (float x = 100; x <= 412; x += 24) {
        engine::Vec3 s = ScreenAt(*painter, x, 276);  // a line 84 pixels below the centre
        painter->Drawing(s);
        meter->Drawing(s);
    }
    painter->EndDraw();
    meter->EndDraw();
    EXPECT_GT(meter->Progress(), 0.05f);
    EXPECT_LT(meter->Progress(), 0.5f);
    const auto after = DrawScreen()->GetPixel32(512, 300);  // on the stroke: the picture itself
    EXPECT_TRUE(enginetest::Near(after, {255, 204, 128, after.a}, 6)) << int(before.r) << "," << int(before.g);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

// The picture's frame is not for painting: a stroke along it leaves it as it was, while the
// picture inside shows where the stroke passes.
TEST_F(ToolTestScene, PaintStaysInsideThePicturesFrame) {
    LoadToolScene();
    auto painter = engine::GameObject::Find("PaintCanvas")->GetComponent<RenderTexturePainter>();
    auto pixel = [&](const std::shared_ptr<engine::Texture2D>& shot, float px, float py) {
        engine::Vec3 s = ScreenAt(*painter, px, py);
        return shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const auto before = DrawScreen();
    for (float py : {10.0f, 40.0f}) {  // along the top of the frame, then just inside it
        for (float x = 60; x <= 452; x += 8) painter->Drawing(ScreenAt(*painter, x, py));
        painter->EndDraw();
    }
    const auto after = DrawScreen();
    EXPECT_TRUE(enginetest::Near(pixel(after, 256, 10), pixel(before, 256, 10), 2)) << "paint over the frame";
    EXPECT_TRUE(enginetest::Near(pixel(after, 256, 40), {255, 204, 128, 255}, 8)) << "the picture inside";
}

}  // namespace
}  // namespace painttest
