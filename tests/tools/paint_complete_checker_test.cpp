// The coverage meter and its check-point asset: removal along strokes, taps, the footprint, shared
// assets, meters without points, the asset file and its authoring helpers.
#include "tests/tools/paint_fixture.h"

#include "engine/data/resources.h"
#include "engine/data/serialize.h"

namespace painttest {
namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

class CoverageTest : public PaintLogicTest {
protected:
    // A 512 x 512 canvas with a square pen of that many pixels and its meter over `data`.
    engine::Ref<PaintCompleteChecker> MakeMeter(std::shared_ptr<ScribbleCheckData> data, int penPixels = 40) {
        auto p = MakeCanvas(PaintType::None, 512, 512);
        p->penTex = SolidPicture(penPixels, penPixels, {255, 255, 255, 255});
        p->Init();
        auto meter = p->gameObject().AddComponent<PaintCompleteChecker>();
        meter->checkData = std::move(data);
        E().Step();  // starts: finds the canvas and loads the points
        return meter;
    }
    static std::shared_ptr<ScribbleCheckData> Points(std::vector<Vec2> points) {
        auto d = std::make_shared<ScribbleCheckData>();
        d->gridSize = {32, 32};
        d->checkPoints = std::move(points);
        return d;
    }
    // The screen point of a point in the meter's local space.
    static Vec3 ScreenOf(const PaintCompleteChecker& m, Vec2 local) {
        return engine::Camera::main()->WorldToScreenPoint(m.transform().TransformPoint({local.x, local.y, 0}));
    }
    // Drives canvas and meter together, as the tools do, and reports each progress read.
    static std::vector<float> Paint(PaintCompleteChecker& m, const std::vector<Vec2>& stroke) {
        std::vector<float> progress;
        for (Vec2 q : stroke) {
            m.painter()->Drawing(ScreenOf(m, q));
            m.Drawing(ScreenOf(m, q));
            progress.push_back(m.Progress());
        }
        m.painter()->EndDraw();
        m.EndDraw();
        return progress;
    }
};

TEST_F(CoverageTest, SegmentsTestSamplesFromTheirStartOnlyWithinAStrictRadius) {
    auto meter = MakeMeter(nullptr);  // footprint 0.2 x 0.2: samples every 0.2, radius 0.15
    const float r = 0.75f * meter->lerpSize().x;
    EXPECT_FLOAT_EQ(meter->lerpSize().x, 0.2f);
    meter->checkData = Points({{0, 0}, {0.24f, 0}, {0, r}, {0, r * 0.99f}});
    meter->Reset();
    EXPECT_EQ(meter->totalCount(), 4);
    EXPECT_EQ(meter->Progress(), 0);

    meter->Drawing(ScreenOf(*meter, {0, 0}));  // the first point of a stroke removes nothing
    EXPECT_EQ(meter->Progress(), 0);
    meter->Drawing(ScreenOf(*meter, {0.1f, 0}));  // shorter than the footprint: one sample, at its start
    meter->EndDraw();
    // Gone: the start point and the one just inside the radius. Kept: the one exactly at the
    // radius, and the one near the stroke's end point, which is never tested.
    EXPECT_EQ(meter->checkPoints(), (std::vector<Vec2>{{0.24f, 0}, {0, r}}));
    EXPECT_FLOAT_EQ(meter->Progress(), 0.5f);
}

TEST_F(CoverageTest, ACoveringStrokeRaisesCoverageToFullAndPassesARateOnce) {
    auto grid = ScribbleCheckData::Grid(Rect(-2.56f, -2.56f, 5.12f, 5.12f), {32, 32});
    ASSERT_EQ(grid->checkPoints.size(), 256u);
    auto meter = MakeMeter(grid, 64);  // radius 0.24 around samples 0.32 apart: rows 0.32 apart are covered
    // A zigzag through every row of the grid, one point a frame.
    std::vector<Vec2> stroke;
    for (int row = 0; row < 16; ++row) {
        const float y = 2.4f - 0.32f * static_cast<float>(row);
        for (int i = 0; i <= 12; ++i) {
            const float x = -2.56f + 0.44f * static_cast<float>(i) + 0.0001f;
            stroke.push_back({row % 2 == 0 ? x : -x, y});
        }
    }
    std::vector<float> progress = Paint(*meter, stroke);
    int passes = 0;
    for (size_t i = 0; i < progress.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
        if (progress[i] > 0.9f && (i == 0 || progress[i - 1] <= 0.9f)) ++passes;
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(meter->Progress(), 1);
    EXPECT_EQ(Paint(*meter, stroke).back(), 1);  // painting again changes nothing
}

TEST_F(CoverageTest, MetersSharingAnAssetEachCountAllOfItsPoints) {
    auto shared = ScribbleCheckData::Grid(Rect(-1, -1, 2, 2), {50, 50});  // 16 points
    auto first = MakeMeter(shared);
    auto second = MakeMeter(shared);
    second->canResetData = true;
    Paint(*first, {{-1, 0.75f}, {1, 0.75f}, {1, 0.25f}, {-1, 0.25f}});
    EXPECT_FLOAT_EQ(first->Progress(), 0.5f);
    EXPECT_EQ(second->Progress(), 0);
    EXPECT_EQ(shared->checkPoints.size(), 16u);  // the asset itself is never used up
    first->Reset();  // a new picture: all points again
    EXPECT_EQ(first->totalCount(), 16);
    EXPECT_EQ(first->Progress(), 0);
    second->Reset();
    EXPECT_EQ(second->totalCount(), 16);
}

TEST_F(CoverageTest, AMeterWithoutPointsIsFullAndSaysSo) {
    auto empty = MakeMeter(Points({}));
    EXPECT_EQ(empty->Progress(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no check points"));
    log.Clear();
    auto none = MakeMeter(nullptr);
    EXPECT_EQ(none->Progress(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no check points"));
}

TEST_F(CoverageTest, TheFootprintIsReadAtResetOnly) {
    auto meter = MakeMeter(Points({{0, 0}, {1, 0}}));
    meter->painter()->brushScale = 3;
    EXPECT_FLOAT_EQ(meter->lerpSize().x, 0.2f);
    meter->Reset();
    EXPECT_FLOAT_EQ(meter->lerpSize().x, 0.6f);

    // Without a pen on the canvas there is no footprint: strokes cover nothing, and it is logged.
    auto penless = MakeMeter(Points({{0, 0}, {1, 0}}));
    penless->painter()->penTex = nullptr;
    auto fresh = penless->gameObject().AddComponent<PaintCompleteChecker>();
    fresh->checkData = penless->checkData;
    E().Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "strokes cover nothing"));
    Paint(*fresh, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(fresh->Progress(), 0);
}

TEST_F(CoverageTest, ClickDrawMovesPointsAsideAndAReversedClickBringsThemBack) {
    auto meter = MakeMeter(Points({{0, 0}, {0.1f, 0}, {1, 1}, {2, 2}}));
    meter->ClickDraw(ScreenOf(*meter, {0.05f, 0}));
    EXPECT_FLOAT_EQ(meter->Progress(), 0.5f);
    Paint(*meter, {{0.5f, 1}, {1.5f, 1}});  // a stroke takes (1, 1) for good
    EXPECT_FLOAT_EQ(meter->Progress(), 0.75f);
    meter->ClickDraw(ScreenOf(*meter, {1, 1}), {}, true);  // only clicked points come back
    EXPECT_FLOAT_EQ(meter->Progress(), 0.75f);
    meter->ClickDraw(ScreenOf(*meter, {0.05f, 0}), {}, true);
    EXPECT_FLOAT_EQ(meter->Progress(), 0.25f);
    EXPECT_EQ(meter->checkPoints(), (std::vector<Vec2>{{2, 2}, {0, 0}, {0.1f, 0}}));
}

TEST_F(CoverageTest, CheckDataFilesLoadByPathAndFromDesignerFields) {
    WriteFile("Resources/Paint/Board.checkdata.json", R"({ "gridSize": [20, 10], "checkPoints": [[0, 0], [0.5, -0.25]] })");
    WriteFile("Resources/Paint/Broken.checkdata.json", R"({ "gridSize": [20, 10], "checkPoints": [[0, "x"]] })");
    WriteFile("Resources/Paint/Board.template.json", R"({ "root": { "name": "Board", "components": [
        { "type": "RenderTexturePainter", "m_paintShader": "Paint/Paint" },
        { "type": "PaintCompleteChecker", "checkData": "Paint/Board", "canResetData": true } ] } })");
    engine::Resources::Of(E()).Rescan();
    auto data = engine::Resources::Load<ScribbleCheckData>("Paint/Board");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->gridSize, (Vec2{20, 10}));
    EXPECT_EQ(data->checkPoints, (std::vector<Vec2>{{0, 0}, {0.5f, -0.25f}}));
    auto board = engine::InstantiateTemplate("Paint/Board");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->GetComponent<PaintCompleteChecker>()->checkData, data);

    EXPECT_FALSE(engine::Resources::Load<ScribbleCheckData>("Paint/Broken"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Broken.checkdata.json"));
    EXPECT_FALSE(ScribbleCheckData::Parse(R"({ "points": [] })", "inline"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "inline"));
}

TEST_F(CoverageTest, AuthoringHelpersLayGridsOverRectanglesAndMasks) {
    auto grid = ScribbleCheckData::Grid(Rect(-1, -0.5f, 2, 1), {50, 50});
    EXPECT_EQ(grid->checkPoints.size(), 8u);
    EXPECT_EQ(grid->checkPoints.front(), (Vec2{-0.75f, 0.25f}));  // row by row from the top
    EXPECT_EQ(grid->checkPoints.back(), (Vec2{0.75f, -0.25f}));

    // A 64 x 64 mask whose left half is opaque: 16-pixel cells keep two columns of four.
    auto mask = std::make_shared<engine::Texture2D>(64, 64);
    std::vector<engine::Color32> px(64 * 64, {255, 255, 255, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) px[y * 64 + x].a = 255;
    mask->SetPixels32(px);
    auto masked = ScribbleCheckData::FromAlphaMask(*mask, {16, 16});
    ASSERT_EQ(masked->checkPoints.size(), 8u);
    EXPECT_EQ(masked->checkPoints.front(), (Vec2{-0.24f, 0.24f}));
    for (Vec2 p : masked->checkPoints) EXPECT_LT(p.x, 0);

    auto back = ScribbleCheckData::Parse(masked->ToJsonText(), "round trip");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gridSize, masked->gridSize);
    EXPECT_EQ(back->checkPoints, masked->checkPoints);
}

}  // namespace
}  // namespace painttest
