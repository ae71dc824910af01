// The paint canvas drawing offscreen: what strokes, stamps, erasing, clears and the canvas quad
// leave in the pixels.
#include "tests/tools/paint_fixture.h"

namespace painttest {
namespace {

using engine::Color;
using engine::Color32;
using enginetest::Near;

const Color32 kRed{255, 0, 0, 255};
const Color32 kClearWhite{255, 255, 255, 0};
const Color32 kNothing{0, 0, 0, 0};

TEST_F(PaintPixelTest, VectorStrokePaintsThePixelsUnderItAndATapPaintsNothing) {
    auto p = MakeCanvas(PaintType::DrawLine);  // 128 x 64
    p->brushScale = 6;                          // no pen texture: radius 6 pixels
    p->Init();
    Stroke(*p, {{60, 10}});            // a tap
    Stroke(*p, {{60, 50}, {60, 50}});  // a second point on the same pixel
    Stroke(*p, {{20, 32}, {100, 32}});
    Pixels px = Read(*p);
    EXPECT_TRUE(Near(px(60, 32), kRed));
    EXPECT_TRUE(Near(px(60, 28), kRed));
    EXPECT_TRUE(Near(px(60, 24), kNothing));  // beyond the radius
    EXPECT_TRUE(Near(px(104, 32), kRed));     // the round cap at the end
    EXPECT_TRUE(Near(px(15, 32), kRed));      // and at the start
    EXPECT_TRUE(Near(px(108, 32), kNothing));
    EXPECT_TRUE(Near(px(60, 10), kNothing));
    EXPECT_TRUE(Near(px(60, 50), kNothing));
}

TEST_F(PaintPixelTest, StampsRunFromEachSegmentStartAndTheEndPointWaitsForTheNext) {
    auto p = MakeCanvas(PaintType::None);
    p->useVectorGraphic = false;
    p->penTex = SolidPicture(8, 8, {255, 255, 255, 255});
    p->drawLerpDamp = 1;  // a stamp every 8 pixels
    p->Init();
    p->Drawing(ScreenAt(*p, 20, 32));
    p->Drawing(ScreenAt(*p, 60, 32));  // stamps at x 20, 28, ... 52: pixels 16 to 55
    Pixels px = Read(*p);
    EXPECT_TRUE(Near(px(16, 32), kRed));
    EXPECT_TRUE(Near(px(55, 35), kRed));
    EXPECT_TRUE(Near(px(57, 32), kClearWhite));  // the end point has no stamp of its own
    EXPECT_TRUE(Near(px(40, 27), kClearWhite));
    p->Drawing(ScreenAt(*p, 80, 32));
    EXPECT_TRUE(Near(Read(*p)(57, 32), kRed));  // the next segment stamps from there
}

TEST_F(PaintPixelTest, EraserRemovesAlphaWhereItPasses) {
    auto p = MakeCanvas(PaintType::None);
    p->SetCanvasColor({0, 0, 1, 0});
    p->SetIsErase(true);
    p->brushScale = 5;
    p->Init();  // an eraser canvas starts full: the canvas colour with alpha 1
    Stroke(*p, {{10, 32}, {118, 32}});
    Pixels px = Read(*p);
    EXPECT_TRUE(Near(px(64, 32), kNothing));
    EXPECT_TRUE(Near(px(64, 10), {0, 0, 255, 255}));

    // Switched off, a None pen paints again, its colour added to what the canvas holds (source
    // and destination both weighed by the pen's alpha).
    p->SetIsErase(false);
    Stroke(*p, {{64, 5}, {64, 60}});
    px = Read(*p);
    EXPECT_TRUE(Near(px(64, 32), kRed));
    EXPECT_TRUE(Near(px(64, 10), {255, 0, 255, 255}));
}

TEST_F(PaintPixelTest, ScribbleCanvasRevealsItsSourceOnScreenWherePainted) {
    auto p = MakeCanvas(PaintType::Scribble);
    p->SetSourceTexture(SolidPicture(128, 64, {0, 0, 255, 255}));
    p->brushScale = 6;
    p->Init();
    Stroke(*p, {{10, 32}, {118, 32}});
    auto onScreen = [&](float cx, float cy) {
        engine::Vec3 s = ScreenAt(*p, cx + 0.5f, cy + 0.5f);
        return DrawScreen()->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_TRUE(Near(onScreen(30, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(onScreen(30, 10), {0, 0, 0, 255}));  // unpainted: the background shows

    // A mask over the left half hides the right half of the stroke.
    auto mask = std::make_shared<engine::Texture2D>(2, 1);
    mask->SetPixels32({{255, 255, 255, 255}, {255, 255, 255, 0}});
    mask->SetFilterMode(engine::FilterMode::Point);
    mask->SetWrapMode(engine::TextureWrapMode::Clamp);
    mask->Apply();
    p->SetMaskTexture(mask);
    EXPECT_TRUE(Near(onScreen(30, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(onScreen(100, 32), {0, 0, 0, 255}));
    // Fading the canvas out through its alpha.
    p->SetMaskTexture(nullptr);
    p->SetCanvasAlpha(0.5f);
    EXPECT_TRUE(Near(onScreen(100, 32), {0, 0, 128, 191}));  // screen alpha blends too
}

TEST_F(PaintPixelTest, ResetsClearsAndFillsGiveEachTypeItsState) {
    enum class Op { Init, Reset, Clear, Fill, Complete };
    struct Case {
        const char* name;
        PaintType type;
        bool eraser, showSource;
        Op op;
        Color32 want;
    };
    const Color32 green{0, 255, 0, 0};
    const Case cases[] = {
        {"line reset", PaintType::DrawLine, false, false, Op::Reset, kNothing},
        {"line eraser reset: white, opaque", PaintType::DrawLine, true, false, Op::Reset, {255, 255, 255, 255}},
        {"none reset", PaintType::None, false, false, Op::Reset, green},
        {"none eraser reset", PaintType::None, true, false, Op::Reset, {0, 255, 0, 255}},
        {"clear", PaintType::None, true, false, Op::Clear, kNothing},
        {"fill", PaintType::DrawLine, false, false, Op::Fill, kRed},
        {"shown source", PaintType::Scribble, false, true, Op::Init, kRed},
        {"scribble complete", PaintType::Scribble, false, false, Op::Complete, kRed},
        {"scribble eraser complete", PaintType::Scribble, true, true, Op::Complete, green},
        {"line complete: untouched", PaintType::DrawLine, false, false, Op::Complete, kNothing},
    };
    for (const Case& c : cases) {
        auto p = MakeCanvas(c.type, 32, 16);
        p->SetCanvasColor({0, 1, 0, 0.3f});
        p->SetSourceTexture(SolidPicture(32, 16, kRed));
        p->SetIsErase(c.eraser);
        p->isShowSource = c.showSource;
        p->Init();
        switch (c.op) {
            case Op::Init: break;
            case Op::Reset: p->ResetCanvas(); break;
            case Op::Clear: p->ClearCanvas(); break;
            case Op::Fill: p->FillCanvas(); break;
            case Op::Complete: p->ShowScribbleComplete(); break;
        }
        EXPECT_TRUE(Near(Read(*p)(5, 5), c.want)) << c.name;
        EXPECT_FALSE(engine::RenderTexture::active()) << c.name;
    }
}

TEST_F(PaintPixelTest, SegmentsEndingOffTheCanvasDrawOnlyWhileThePenReachesIt) {
    auto p = MakeCanvas(PaintType::DrawLine);
    p->brushScale = 6;
    p->Init();
    Stroke(*p, {{110, 32}, {131, 32}});  // ends 3 pixels off the right edge
    EXPECT_TRUE(Near(Read(*p)(120, 32), kRed));
    Stroke(*p, {{100, 10}, {140, 10}});  // ends 12 pixels off: its pen square misses the canvas
    EXPECT_TRUE(Near(Read(*p)(110, 10), kNothing));
    Stroke(*p, {{100, 10}, {140, 10}}, true);
    EXPECT_TRUE(Near(Read(*p)(110, 10), kRed));
}

TEST_F(PaintPixelTest, ClickDrawStampsInsideTheQuadOnlyAndMergesATemporaryCanvas) {
    auto p = MakeCanvas(PaintType::None);
    p->penTex = SolidPicture(8, 8, {255, 255, 255, 255});
    p->Init();
    p->ClickDraw(ScreenAt(*p, 129, 32));  // off the quad, though the stamp would reach in
    EXPECT_TRUE(Near(Read(*p)(126, 32), kClearWhite));
    p->ClickDraw(ScreenAt(*p, 20, 20));
    EXPECT_TRUE(Near(Read(*p)(17, 23), kRed));

    // A temporary scribble canvas in front reveals a picture along a stroke; stamped onto the
    // canvas with a replacing blend, it overwrites exactly the painted pixels.
    auto temp = MakeCanvas(PaintType::Scribble, 128, 64, "temp paint canvas");
    temp->useSourceTexSize = false;
    temp->SetSourceTexture(SolidPicture(128, 64, {0, 0, 255, 255}));
    temp->brushScale = 4;
    temp->Init();
    temp->Drawing(ScreenAt(*temp, 60, 50));
    temp->Drawing(ScreenAt(*temp, 100, 50));
    temp->canvasMat()->SetFloat("_BlendSrc", 1);
    temp->canvasMat()->SetFloat("_BlendDst", 0);
    engine::Vec3 centre = engine::Camera::main()->WorldToScreenPoint(temp->transform().position());
    p->ClickDraw(centre, {}, temp->renderTexture(), 1, temp->canvasMat(), p->renderTexture());
    Pixels px = Read(*p);
    EXPECT_EQ(px(80, 50).b, 255);
    EXPECT_EQ(px(80, 50).a, 255);
    EXPECT_TRUE(Near(px(17, 23), kRed));          // kept
    EXPECT_TRUE(Near(px(80, 30), kClearWhite));  // kept
}

}  // namespace
}  // namespace painttest
