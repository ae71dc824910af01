// The painting tools on a small fixture: a row of 20 check points across the screen on a canvas at
// the world origin, 50 pixels apart, which a stroke of the 64-pixel pen covers one by one. The
// pens measure, report and complete; the finger pen paints only after a real move and only with
// its hand on top; the reset fades the canvas out; the eraser and the makeup brush prepare and
// close their canvases.
#include "tests/tools/drag_fixture.h"

#include "core/base_page_manager.h"
#include "core/messenger.h"
#include "engine/data/resources.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "tests/engine/audio_test_sounds.h"
#include "tools/earser_tool.h"
#include "tools/makeup_tool.h"
#include "tools/scribble_clean_tool.h"
#include "tools/scribble_tool.h"
#include "ui/progress_indicator.h"

namespace dragtest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::LogLevel;
using PaintType = RenderTexturePainter::PaintType;

struct Counts {
    int start = 0, end = 0, complete = 0;
};

// The progress reports on the event bus, by key.
struct ProgressLog {
    std::vector<std::pair<std::string, float>> got;
    void Set(std::string key, float value) { got.emplace_back(std::move(key), value); }
};

class PaintToolTest : public DragTest {
protected:
    Ref<RenderTexturePainter> canvas;
    Ref<PaintCompleteChecker> meter;
    std::shared_ptr<engine::Texture2D> pen = std::make_shared<engine::Texture2D>(64, 64);
    ProgressLog progress;

    void SetUp() override {
        canvas = MakePainter("Paper", PaintType::Scribble);
        meter = canvas->gameObject().AddComponent<PaintCompleteChecker>();
        auto row = std::make_shared<ScribbleCheckData>();
        for (int i = 0; i < 20; ++i) row->checkPoints.push_back({-4.75f + 0.5f * static_cast<float>(i), 0});
        meter->checkData = row;
        Messenger::AddListener(ProgressIndicator::EVENT_SET_PROGRESS, &progress, &ProgressLog::Set);
    }
    void TearDown() override { Messenger::Cleanup(); }

    Ref<RenderTexturePainter> MakePainter(const std::string& name, PaintType type) {
        auto p = GameObject::Create(name)->AddComponent<RenderTexturePainter>();
        p->paintType = type;
        p->penTex = pen;
        p->SetCanvasWidth(1024);
        p->SetCanvasHeight(128);
        p->SetPaintShader(engine::Shader::Find("Paint/Paint"));
        p->SetScribbleShader(engine::Shader::Find("Paint/Scribble"));
        return p;
    }
    // A tool of class T on a dragged element in the bar, its events counted.
    template <class T>
    std::pair<Ref<UGUIDrag>, Ref<T>> Tool(const std::string& name, Counts& counts, Vec2 pos = {}) {
        Ref<UGUIDrag> drag = Item(name, pos);
        Ref<T> tool = drag->gameObject().AddComponent<T>();
        Listen(*tool, counts);
        return {drag, tool};
    }
    static void Listen(BaseTool& tool, Counts& counts) {
        tool.onToolStart().AddListener([&counts] { ++counts.start; });
        tool.onToolEnd().AddListener([&counts] { ++counts.end; });
    }
    // The dragged element at world x on the row of points, and the tool's drag step there.
    static void StepAt(UGUIDrag& drag, BaseTool& tool, float x) {
        drag.dragTarget->SetPosition({x, 0, 0});
        tool.OnDragTool(drag, nullptr);
    }
};

// ---- the pen, dragged ----

TEST_F(PaintToolTest, ADraggedPenReportsCoverageOverItsRateAndCompletesOnceStrictlyAboveIt) {
    Counts n;
    auto [drag, tool] = Tool<ScribbleTool>("Pen", n);
    tool->scribbleMode = ScribbleTool::ScribbleMode::DragPen;
    tool->painterCanvas = canvas;
    tool->check = meter;
    tool->penScale = 1;
    tool->OnCheckComplete.AddListener([&n] { ++n.complete; });
    Frames(1);

    tool->OnDragToolBegin(*drag, nullptr);
    EXPECT_TRUE(canvas->isInited());  // the pen initialises the canvas it is given
    EXPECT_EQ(BaseTool::currentTool, tool.get());
    StepAt(*drag, *tool, -4.9f);
    StepAt(*drag, *tool, -0.65f);  // nine of the twenty points
    ASSERT_FLOAT_EQ(meter->Progress(), 0.45f);
    ASSERT_FALSE(progress.got.empty());
    EXPECT_EQ(progress.got.back().first, "Pen");
    EXPECT_NEAR(progress.got.back().second, 0.5f, 1e-5f);  // 0.45 of a 0.9 rate

    tool->completeRate = meter->Progress();
    StepAt(*drag, *tool, -0.6f);  // no new point: coverage equals the rate
    EXPECT_EQ(n.complete, 0);
    StepAt(*drag, *tool, 0.4f);
    EXPECT_EQ(n.complete, 1);
    StepAt(*drag, *tool, 4.9f);  // every point
    EXPECT_FLOAT_EQ(meter->Progress(), 1);
    EXPECT_NEAR(progress.got.back().second, 1 / 0.45f, 1e-4f);  // above 1 past the rate
    EXPECT_EQ(n.complete, 1);
    EXPECT_TRUE(tool->sendComplete());

    tool->OnDragToolEnd(*drag, nullptr);
    EXPECT_EQ(n.start, 1);
    EXPECT_EQ(n.end, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PaintToolTest, ResetFadesTheCanvasOutAndReleasesItFiftyFramesAfterTheLastCall) {
    Counts n;
    auto [drag, tool] = Tool<ScribbleTool>("Pen", n);
    tool->scribbleMode = ScribbleTool::ScribbleMode::DragPen;
    tool->painterCanvas = canvas;
    tool->check = meter;
    tool->completeRate = 0.1f;
    Frames(1);
    tool->OnDragToolBegin(*drag, nullptr);
    StepAt(*drag, *tool, -4.9f);
    StepAt(*drag, *tool, 4.9f);
    tool->OnDragToolEnd(*drag, nullptr);
    ASSERT_TRUE(tool->sendComplete());

    tool->ResetStatus();
    EXPECT_FALSE(tool->sendComplete());
    EXPECT_FALSE(BaseTool::currentTool);
    Frames(10);
    EXPECT_NEAR(canvas->canvasAlpha(), 0.8f, 1e-4f);
    tool->ResetStatus();  // the second fade replaces the first
    EXPECT_FLOAT_EQ(canvas->canvasAlpha(), 1);
    Frames(49);
    EXPECT_TRUE(canvas->isInited());
    EXPECT_NEAR(canvas->canvasAlpha(), 0.02f, 1e-4f);
    Frames(1);
    EXPECT_FALSE(canvas->isInited());

    tool->keepStatus = true;  // a kept pen keeps its canvas and its completion
    tool->OnDragToolBegin(*drag, nullptr);
    StepAt(*drag, *tool, -4.9f);
    StepAt(*drag, *tool, 4.9f);
    tool->OnDragToolEnd(*drag, nullptr);
    tool->ResetStatus();
    Frames(60);
    EXPECT_TRUE(canvas->isInited());
    EXPECT_TRUE(tool->sendComplete());
}

// ---- the pen, picked up and painting with the finger ----

class FingerPenTest : public PaintToolTest {
protected:
    Counts n;
    Ref<ScribbleTool> finger;
    Ref<Image> hand;
    Ref<engine::RectTransform> layer;

    void SetUp() override {
        PaintToolTest::SetUp();
        WriteFile("Resources/Sounds/scribble.wav", audiotest::WavBytes(16, 1, 8000, 8000));
        engine::Resources::Of(E()).Rescan();
        layer = Ref<engine::RectTransform>(&Rect("Layer", {0, 0}, {1024, 768}));
        hand = Ref<Image>(&Img("Hand", {0, 0}, {40, 40}, Color::White(), layer.get()));
        hand->SetRaycastTarget(false);
        hand->gameObject().SetActive(false);
        finger = Pen("Finger", {200, 0});
        finger->hand = hand;
        finger->dragingToolSoundPath = "Sounds/scribble";
        Listen(*finger, n);
        Frames(1);
    }
    // A pen picked up by taps on its icon, without a drag.
    Ref<ScribbleTool> Pen(const std::string& name, Vec2 pos) {
        auto& slot = Img(name, pos, {100, 100}, Color::White(), &Bar());
        auto pen = slot.gameObject().AddComponent<ScribbleTool>();
        pen->painterCanvas = canvas;
        pen->check = meter;
        pen->tool_default_Image = Ref<Image>(&Img("Icon", {0, 0}, {80, 80}, Color::White(), &slot.transform()));
        return pen;
    }
    Vec2 IconOf(const ScribbleTool& pen) const {
        return engine::RectTransformUtility::ScreenPointOf(*pen.transform().AsRect());
    }
    // A press, a walk in `frames` steps and a release.
    void Stroke(Vec2 from, Vec2 to, int frames) {
        in().Press(from);
        in().NextFrame();
        Walk(from, to, frames);
        in().Release(to);
        Play();
    }
};

TEST_F(FingerPenTest, APickedUpPenPaintsAfterAMoveOfMoreThanTenPixelsWithItsHandOnTop) {
    in().Tap(IconOf(*finger));
    Play();
    ASSERT_EQ(BaseTool::currentTool, finger.get());
    EXPECT_TRUE(hand->gameObject().activeSelf());
    EXPECT_TRUE(hand->transform().GetSiblingIndex() == layer->childCount() - 1);

    Stroke(At(-35, 0), At(-25, 0), 2);  // ten pixels onto the point at -25: not a move
    EXPECT_EQ(meter->Progress(), 0);
    EXPECT_EQ(n.start, 1);
    EXPECT_EQ(n.end, 0);

    in().Press(At(-500, 0));
    in().NextFrame();
    Walk(At(-500, 0), At(-65, 0), 40);
    Play(0);
    EXPECT_FALSE(finger->dragingToolSoundId().empty());  // the stroke's loop
    EXPECT_NEAR(hand->rectTransform().anchoredPosition().x, -65, 0.5f);
    in().Release(At(-65, 0));
    Play();
    EXPECT_FLOAT_EQ(meter->Progress(), 0.45f);
    EXPECT_TRUE(finger->dragingToolSoundId().empty());
    EXPECT_EQ(n.start, 2);
    EXPECT_EQ(n.end, 1);

    Img("Cover", {0, 0}, {10, 10}, Color::White(), layer.get()).SetRaycastTarget(false);
    Stroke(At(-40, 0), At(40, 0), 8);  // the points at -25 and 25, under something drawn over the hand
    EXPECT_FLOAT_EQ(meter->Progress(), 0.45f);
    EXPECT_EQ(n.end, 2);
    EXPECT_TRUE(progress.got.empty());  // a finger pen sends no progress

    in().Tap(IconOf(*finger));  // put down
    Play();
    EXPECT_FALSE(BaseTool::currentTool);
    Frames(31);
    EXPECT_FALSE(hand->gameObject().activeSelf());
    Stroke(At(-40, 0), At(40, 0), 8);
    EXPECT_EQ(n.end, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// A press on the UI (dragging another tool, a button) is not a stroke of the finger.
TEST_F(FingerPenTest, APressOnTheUiPaintsNothing) {
    auto& button = Img("Button", {-300, 0}, {120, 120}, Color::White());
    in().Tap(IconOf(*finger));
    Play();
    ASSERT_EQ(BaseTool::currentTool, finger.get());
    const Vec2 handAt = hand->rectTransform().anchoredPosition();
    Stroke(engine::RectTransformUtility::ScreenPointOf(button.rectTransform()), At(65, 0), 40);
    EXPECT_EQ(meter->Progress(), 0);
    EXPECT_EQ(n.start, 0);
    EXPECT_EQ(n.end, 0);
    EXPECT_EQ(hand->rectTransform().anchoredPosition(), handAt) << "the hand stays";
    Stroke(At(-500, 0), At(-65, 0), 40);  // the next press off the UI paints again
    EXPECT_FLOAT_EQ(meter->Progress(), 0.45f);
}

TEST_F(FingerPenTest, TappingAnotherPenResetsTheFirstIconAndPicksUpTheSecond) {
    Ref<ScribbleTool> other = Pen("Other", {-200, 0});
    Frames(1);
    in().Tap(IconOf(*finger));
    Play();
    Frames(30);
    auto& firstIcon = finger->tool_default_Image->rectTransform();
    EXPECT_NEAR(firstIcon.anchoredPosition().y, 25, 0.5f);  // lifted and rocking

    in().Tap(IconOf(*other));
    Play();
    Frames(40);
    EXPECT_EQ(BaseTool::currentTool, other.get());
    EXPECT_NEAR(firstIcon.anchoredPosition().y, 0, 0.5f);
    EXPECT_NEAR(firstIcon.localEulerAngles().z, 0, 0.5f);
    EXPECT_NEAR(other->tool_default_Image->rectTransform().anchoredPosition().y, 25, 0.5f);

    ScribbleTool::DisableCurrentScribbleTool();
    EXPECT_FALSE(BaseTool::currentTool);
}

// ---- the eraser over canvases ----

TEST_F(PaintToolTest, TheCleanToolErasesOnlyInitialisedCanvasesAndClosesItsStrokesWhenDisabled) {
    Counts n, fingerCounts;
    auto untouched = MakePainter("Untouched", PaintType::Scribble);
    canvas->Init();
    auto [drag, cleaner] = Tool<ScribbleCleanTool>("Cleaner", n);
    cleaner->painterCanvas = {untouched, Ref<RenderTexturePainter>(), canvas};
    cleaner->penScale = 0.5f;
    cleaner->check = meter;
    cleaner->completeRate = 0.4f;
    cleaner->OnCheckComplete.AddListener([&n] { ++n.complete; });
    auto [penDrag, pen] = Tool<ScribbleTool>("Pen", fingerCounts, {200, 0});
    Frames(1);
    BaseTool::currentTool = pen;

    cleaner->OnDragToolBegin(*drag, nullptr);
    EXPECT_FALSE(BaseTool::currentTool);  // the picked-up pen is put down
    EXPECT_TRUE(canvas->isErase());
    EXPECT_EQ(canvas->brushScale, 0.5f);
    EXPECT_FALSE(untouched->isInited());
    EXPECT_EQ(untouched->brushScale, 1);
    StepAt(*drag, *cleaner, -4.9f);
    StepAt(*drag, *cleaner, -0.65f);
    StepAt(*drag, *cleaner, 4.9f);
    EXPECT_FALSE(untouched->isInited());
    EXPECT_EQ(n.complete, 1);
    EXPECT_EQ(progress.got.back().first, "Cleaner");
    EXPECT_NEAR(progress.got.back().second, 1 / 0.4f, 1e-4f);

    cleaner->SetEnabled(false);  // cut short
    EXPECT_FALSE(canvas->isErase());
    EXPECT_EQ(n.start, 2);
    EXPECT_EQ(n.end, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(PaintToolTest, TheEraserToolStrokesInitialisedCanvasesWithTheirOwnPens) {
    Counts n;
    auto untouched = MakePainter("Untouched", PaintType::Scribble);
    canvas->SetIsErase(true);
    canvas->brushScale = 0.7f;
    canvas->Init();
    auto [drag, eraser] = Tool<EarserTool>("Eraser", n);
    eraser->painterCanvas = {canvas, untouched};
    Frames(1);
    drag->dragTarget->SetPosition({-4.9f, 0, 0});
    eraser->OnDragToolBegin(*drag, nullptr);
    StepAt(*drag, *eraser, -4.9f);
    StepAt(*drag, *eraser, 4.9f);
    eraser->OnDragToolEnd(*drag, nullptr);
    EXPECT_TRUE(canvas->isErase());
    EXPECT_EQ(canvas->brushScale, 0.7f);
    EXPECT_EQ(canvas->penTex, pen);
    EXPECT_FALSE(untouched->isInited());
    EXPECT_EQ(n.start, 2);
    EXPECT_EQ(n.end, 2);
    EXPECT_TRUE(progress.got.empty());
}

// ---- the makeup brush ----

class MakeupTest : public PaintToolTest {
protected:
    Counts n;
    Ref<UGUIDrag> drag;
    Ref<MakeupTool> brush;
    std::shared_ptr<engine::Texture2D> picture = std::make_shared<engine::Texture2D>(256, 64);

    void SetUp() override {
        PaintToolTest::SetUp();
        auto made = Tool<MakeupTool>("Makeup", n);
        drag = made.first;
        brush = made.second;
        brush->painterCanvas = canvas;
        brush->penTex = pen;
        brush->sourceTex = picture;
        brush->penScale = 1;
        canvas->transform().SetPosition({0.5f, 0.25f, 0});
        Frames(1);
    }
    static Ref<GameObject> TempCanvas() { return GameObject::Find("temp paint canvas"); }
};

TEST_F(MakeupTest, AStrokeErasesTheCanvasWithASmallerBrushAndRevealsThePictureOnATemporaryCanvas) {
    brush->OnDragToolBegin(*drag, nullptr);
    EXPECT_EQ(BaseTool::currentTool, brush.get());
    ASSERT_TRUE(canvas->isInited());
    // A first use on a Scribble canvas: a blank, fully transparent source of the picture's size.
    auto blank = std::dynamic_pointer_cast<engine::Texture2D>(canvas->sourceTexture());
    ASSERT_TRUE(blank);
    EXPECT_NE(blank, picture);
    EXPECT_EQ(blank->width(), 256);
    EXPECT_EQ(blank->height(), 64);
    EXPECT_EQ(blank->wrapMode(), engine::TextureWrapMode::Clamp);
    for (engine::Color32 c : blank->GetPixels32()) ASSERT_EQ(c.r + c.g + c.b + c.a, 0);
    EXPECT_TRUE(canvas->isErase());
    EXPECT_FLOAT_EQ(canvas->brushScale, 0.9f);
    EXPECT_FLOAT_EQ(canvas->penMat()->GetFloat("_Cutoff"), 0.99f);

    Ref<GameObject> tempObject = TempCanvas();
    ASSERT_TRUE(tempObject);
    auto temp = tempObject->GetComponent<RenderTexturePainter>();
    EXPECT_EQ(temp, brush->tempPainterCanvas().get());
    EXPECT_TRUE(temp->isInited());
    EXPECT_EQ(temp->paintType, PaintType::Scribble);
    EXPECT_EQ(temp->sourceTexture(), picture);
    EXPECT_EQ(temp->brushScale, 1);
    EXPECT_EQ(temp->canvasWidth(), canvas->canvasWidth());
    EXPECT_EQ(temp->canvasHeight(), canvas->canvasHeight());
    EXPECT_NEAR(temp->transform().position().z, -0.0001f, 1e-6f);
    EXPECT_EQ(temp->transform().position().xy(), canvas->transform().position().xy());

    StepAt(*drag, *brush, -1);
    StepAt(*drag, *brush, 1);
    brush->OnDragToolEnd(*drag, nullptr);
    EXPECT_FALSE(TempCanvas());
    EXPECT_FALSE(brush->tempPainterCanvas());
    EXPECT_FALSE(canvas->isErase());
    EXPECT_EQ(n.start, 2);
    EXPECT_EQ(n.end, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(MakeupTest, AReleaseWithoutReturnAndALaterReturnMergeOnce) {
    auto second = MakePainter("Second", PaintType::Scribble);
    brush->painterCanvas2 = second;
    brush->sourceTex2 = picture;
    in().Press(At(0, -250));
    in().NextFrame();
    Walk(At(0, -250), At(0, 0), 10);
    Play(0);
    ASSERT_TRUE(drag->isDragging());
    EXPECT_TRUE(brush->tempPainterCanvas2());
    in().Release(At(0, 0));
    Play();
    EXPECT_FALSE(TempCanvas());
    drag->BackPosition(DragBackEffect::Immediately, 0);  // ends a second time, with nothing to merge
    Frames(1);
    EXPECT_EQ(n.end, 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(MakeupTest, APreloadedPathStandsInForThePictureAndAMissingOneIsLogged) {
    brush->sourceTex = nullptr;
    brush->sourceTexPath = "Pictures/blush";
    BasePageManager::loadedTexture2D["Pictures/blush"] = picture;
    brush->OnDragToolBegin(*drag, nullptr);
    EXPECT_EQ(brush->tempPainterCanvas()->sourceTexture(), picture);
    EXPECT_EQ(canvas->sourceTexture()->width(), 256);  // the blank of its size
    brush->OnDragToolEnd(*drag, nullptr);
    brush->OnDragToolBegin(*drag, nullptr);
    EXPECT_EQ(canvas->sourceTexture(), picture);  // an initialised canvas takes the picture itself
    brush->OnDragToolEnd(*drag, nullptr);
    BasePageManager::loadedTexture2D.clear();

    brush->OnDragToolBegin(*drag, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();  // for the canvas and for the temporary one
    EXPECT_EQ(canvas->sourceTexture(), picture);
    brush->OnDragToolEnd(*drag, nullptr);
}

}  // namespace
}  // namespace dragtest
