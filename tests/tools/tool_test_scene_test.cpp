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

}  // namespace
}  // namespace painttest
