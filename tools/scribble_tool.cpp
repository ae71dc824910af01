/*
 * Paints on a canvas with a pen that is either dragged as a tool (DragPen) or picked up by a click
 * and then steered by the finger (MouseMove). The static currentTool says which tool is held, and
 * Update ignores the finger unless that is this one. Both modes prepare the canvas through
 * PreparePen and meet in PaintAndMeasure, which sends the same point to the canvas and the meter.
 * Releasing closes the stroke on both, and ResetStatus fades the canvas out and disposes of it, so
 * the next PreparePen initialises it anew.
 */
#include "tools/scribble_tool.h"

#include "core/input_util.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/ui_tween.h"
#include "tools/paint_tool_common.h"

using namespace engine;
using namespace paint_tool;

namespace {

constexpr float kHandFade = 0.5f;         // seconds of the hand's fade in and out
constexpr float kMoveThreshold = 10;      // pixels a finger press moves before it paints

bool IsLastChild(const Transform& t) {
    const Transform* parent = t.parent();
    return !parent || t.GetSiblingIndex() == parent->childCount() - 1;
}

}  // namespace

// ==== ScribbleTool ====

void ScribbleTool::Bind(ClassBinder<ScribbleTool>& c) {
    c.field("scribbleMode", &ScribbleTool::scribbleMode)
        .field("painterCanvas", &ScribbleTool::painterCanvas)
        .field("hand", &ScribbleTool::hand)
        .field("penTex", &ScribbleTool::penTex)
        .field("penScale", &ScribbleTool::penScale)
        .field("sourceTex", &ScribbleTool::sourceTex)
        .field("sourceTexPath", &ScribbleTool::sourceTexPath)
        .field("check", &ScribbleTool::check)
        .field("completeRate", &ScribbleTool::completeRate)
        .field("OnCheckComplete", &ScribbleTool::OnCheckComplete);
}

void ScribbleTool::Start() {
    BaseTool::Start();
    // ShowHand puts the hand back at this designed position on each pick-up, since painting moves
    // it about.
    if (scribbleMode == ScribbleMode::MouseMove && hand) m_cacheHandPos = hand->transform().localPosition();
}

// ---- picking up and putting down ----

void ScribbleTool::OnClickTool() {
    BaseTool::OnClickTool();
    if (scribbleMode == ScribbleMode::DragPen) return;
    if (Ref<ScribbleTool> pen = currentTool.As<ScribbleTool>()) pen->ResetAnim();
    // A second click on the held pen puts it down; a click on a different pen makes that one
    // current.
    if (currentTool == this) PutDown();
    else PickUp();
}

void ScribbleTool::PickUp() {
    PlayRotateAnim();
    currentTool = Ref<BaseTool>(this);
    PreparePen();
    ShowHand();
}

void ScribbleTool::PutDown() {
    currentTool = nullptr;
    HideHand(hand);
}

void ScribbleTool::DisableCurrentScribbleTool() {
    Ref<ScribbleTool> pen = currentTool.As<ScribbleTool>();
    // The cast yields nothing when the held tool is of another kind, and currentTool is then left
    // as it is.
    if (!pen) return;
    if (pen->scribbleMode == ScribbleMode::MouseMove) pen->ResetAnim();
    HideHand(pen->hand);
    currentTool = nullptr;
}

void ScribbleTool::ShowHand() {
    Image* image = hand.get();
    if (!image) return;
    image->gameObject().SetActive(true);
    // FingerPaintPoint gives no point unless the hand is the last child, so painting depends on
    // this call.
    image->transform().SetAsLastSibling();
    // A fade-out still running from HideHand would otherwise go on to deactivate the hand just
    // shown.
    tween::Kill(*image);
    image->transform().SetLocalPosition(m_cacheHandPos);
    image->SetColor({1, 1, 1, 0});
    tween::Fade(*image, 1, kHandFade);
}

void ScribbleTool::HideHand(const Ref<Image>& handImage) {
    Image* image = handImage.get();
    if (!image) return;
    tween::Kill(*image);
    // The callback runs half a second later, when the hand may already be destroyed, so it holds a
    // Ref and tests it.
    Ref<GameObject> go(&image->gameObject());
    tween::Fade(*image, 0, kHandFade).OnComplete([go] {
        if (go) go->SetActive(false);
    });
}

void ScribbleTool::PreparePen() {
    RenderTexturePainter* canvas = painterCanvas.get();
    if (!canvas) return;
    // The source has to be set before Init, which can take the canvas size from it. An assigned
    // sourceTex wins over the preloaded picture.
    if (sourceTex) canvas->SetSourceTexture(sourceTex);
    else if (auto preloaded = PreloadedTexture(sourceTexPath, name())) canvas->SetSourceTexture(preloaded);
    if (!canvas->isInited()) {
        canvas->brushScale = penScale;
        if (penTex) canvas->penTex = penTex;
        canvas->Init();
    }
    // Repeated for a canvas that was initialised earlier, perhaps with another pen's size and
    // texture.
    canvas->brushScale = penScale;
    if (penTex) canvas->penTex = penTex;
    // The canvas may have been used by an eraser, which works by setting this flag.
    canvas->SetIsErase(false);
}

// ---- painting and measuring ----

void ScribbleTool::PaintAndMeasure(Vec3 screenPos) {
    if (RenderTexturePainter* canvas = painterCanvas.get()) canvas->Drawing(screenPos, {}, false);
    PaintCompleteChecker* meter = check.get();
    // The meter is optional: without one the tool still paints but never reports completion.
    if (!meter) return;
    meter->Drawing(screenPos, {});
    if (scribbleMode == ScribbleMode::DragPen) SendProgress(*this, *meter, completeRate);
    CheckComplete(*meter, completeRate, m_SendComplete, OnCheckComplete);
}

void ScribbleTool::Update() {
    if (scribbleMode != ScribbleMode::MouseMove) return;
    if (currentTool != this) {
        if (m_isMouseMoved) StopSounds();  // a stroke cut short by another tool leaves no loop behind
        return;
    }
    // Like all polled touch code, the finger leaves presses on the UI to the UI: dragging another
    // tool or tapping a button paints nothing.
    if (Input::GetMouseButtonDown(0)) {
        // Where the press starts decides for its whole length: one that begins on the UI paints
        // nothing even after sliding off it, until the button is released.
        m_pressOnUI = InputUtil::CheckMouseOnUI();
        if (!m_pressOnUI) OnPress();
    }
    if (m_pressOnUI) {
        if (Input::GetMouseButtonUp(0)) m_pressOnUI = false;
        return;
    }
    if (Input::GetMouseButton(0)) OnHold();
    if (Input::GetMouseButtonUp(0)) OnRelease();
}

void ScribbleTool::OnPress() {
    if (!m_isMouseMoved) m_mousePressPos = Input::mousePosition();
    m_OnToolStart.Invoke();
    PlayEffect(startDragSound, startDragSoundPath);
}

void ScribbleTool::OnHold() {
    if (!m_isMouseMoved) {
        // From a press at (100, 100), a move to (106, 108) is exactly 10 pixels and does not paint
        // yet, while (107, 108) does. Once passed, the threshold no longer applies to this press,
        // so the finger may return to its start.
        if (!(Vec3::Distance(Input::mousePosition(), m_mousePressPos) > kMoveThreshold)) return;
        m_isMouseMoved = true;
        StopSounds();
        m_dragingToolSoundId = PlayTrack(dragingToolSound, dragingToolSoundPath, true);
    }
    if (std::optional<Vec3> point = FingerPaintPoint()) PaintAndMeasure(*point);
}

// Moves the hand under the finger and returns the hand's own screen position, so paint appears
// where the hand is drawn. Without a hand, a parent rectangle or a main camera the raw pointer
// position serves instead. An empty result means that nothing is painted this frame.
std::optional<Vec3> ScribbleTool::FingerPaintPoint() {
    const Vec3 pointer = Input::mousePosition();
    Image* image = hand.get();
    Camera* camera = Camera::main().get();
    RectTransform* area = image && image->transform().parent() ? image->transform().parent()->AsRect() : nullptr;
    if (!area || !camera) return pointer;
    std::optional<Vec2> local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, pointer.xy(), camera);
    if (!local) return pointer;
    if (!IsLastChild(image->transform())) return std::nullopt;  // something is drawn over the hand
    image->rectTransform().SetAnchoredPosition(*local);
    return camera->WorldToScreenPoint(image->transform().position());
}

void ScribbleTool::OnRelease() {
    // A tap that stayed within the threshold drew nothing, so there is no stroke to close.
    if (!m_isMouseMoved) return;
    PlayEffect(endDragSound, endDragSoundPath);
    StopSounds();
    m_isMouseMoved = false;
    // Closing the stroke keeps the next press from being joined to this one by a line.
    if (RenderTexturePainter* canvas = painterCanvas.get()) canvas->EndDraw();
    if (PaintCompleteChecker* meter = check.get()) meter->EndDraw();
    m_OnToolEnd.Invoke();
}

// ---- dragging the pen ----

void ScribbleTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    // A dragged pen becomes the current tool here, because OnClickTool returns early in this mode.
    currentTool = Ref<BaseTool>(this);
    PreparePen();
}

void ScribbleTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    // A frame without a point is skipped but the stroke stays open, so the next point connects to
    // the last one drawn.
    if (std::optional<Vec3> point = ToolScreenPoint(drag)) PaintAndMeasure(*point);
}

void ScribbleTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    if (RenderTexturePainter* canvas = painterCanvas.get()) canvas->EndDraw();
    m_OnToolEnd.Invoke();
    if (PaintCompleteChecker* meter = check.get()) meter->EndDraw();
}

// ---- reset ----

void ScribbleTool::ResetStatus() {
    // With keepStatus the paint and the completion flag survive the reset, yet the held pen is put
    // down either way.
    if (!keepStatus) {
        // Two fades running together would both set the alpha of the same canvas.
        if (m_fadeOut) StopRoutine(m_fadeOut);
        m_fadeOut = StartRoutine(FadeOutPaintCanvas());
        m_SendComplete = false;
    }
    DisableCurrentScribbleTool();
}

Routine ScribbleTool::FadeOutPaintCanvas() {
    Ref<RenderTexturePainter> canvas = painterCanvas;
    if (!canvas || !canvas->isInited()) co_return;
    // Takes 50 frames whatever their length: i runs from 0 to 98, so the alpha goes from 1 down to
    // 0.02 before Dispose.
    for (int i = 0; i < 100; i += 2) {
        // The canvas can be destroyed while the routine waits for the end of a frame, so it is
        // tested again after each wait.
        if (!canvas) co_return;
        canvas->SetCanvasAlpha(1 - 0.01f * static_cast<float>(i));
        co_await EndOfFrame();
    }
    if (canvas) canvas->Dispose();
}
