/*
 * Turns a dragged tool into an eraser for a list of canvases. The start of a drag switches the
 * live canvases to erase mode, drag events feed one screen point to those canvases and to the
 * progress meter, and the end closes the strokes and returns the canvases to painting. The erase
 * flag lives on the canvases, so a begin needs its matching end.
 */
#include "tools/scribble_clean_tool.h"

#include "engine/data/bind.h"
#include "tools/paint_tool_common.h"
#include "tools/scribble_tool.h"

using namespace engine;
using namespace paint_tool;

// ==== ScribbleCleanTool ====

void ScribbleCleanTool::Bind(ClassBinder<ScribbleCleanTool>& c) {
    c.field("draggingParticle", &ScribbleCleanTool::draggingParticle)
        .field("painterCanvas", &ScribbleCleanTool::painterCanvas)
        .field("penTex", &ScribbleCleanTool::penTex)
        .field("penScale", &ScribbleCleanTool::penScale)
        .field("check", &ScribbleCleanTool::check)
        .field("completeRate", &ScribbleCleanTool::completeRate)
        .field("OnCheckComplete", &ScribbleCleanTool::OnCheckComplete);
}

std::vector<RenderTexturePainter*> ScribbleCleanTool::LiveCanvases() const {
    std::vector<RenderTexturePainter*> live;
    for (const Ref<RenderTexturePainter>& canvas : painterCanvas)
        if (canvas && canvas->isInited()) live.push_back(canvas.get());
    return live;
}

void ScribbleCleanTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    PlayParticle(draggingParticle);
    for (RenderTexturePainter* canvas : LiveCanvases()) {
        // The pen texture and brushScale stay on the canvas after the drag; OnDragToolEnd undoes
        // just the erase mode. A ScribbleTool sets its own brushScale again in PreparePen.
        if (penTex) canvas->penTex = penTex;
        canvas->brushScale = penScale;
        canvas->SetIsErase(true);
    }
    ScribbleTool::DisableCurrentScribbleTool();
    m_OnToolStart.Invoke();
}

void ScribbleCleanTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    std::optional<Vec3> point = ToolScreenPoint(drag);
    if (!point) return;
    for (RenderTexturePainter* canvas : LiveCanvases()) canvas->Drawing(*point, {}, false);
    PaintCompleteChecker* meter = check.get();
    if (!meter) return;
    meter->Drawing(*point, {});
    SendProgress(*this, *meter, completeRate);
    CheckComplete(*meter, completeRate, m_SendComplete, OnCheckComplete);
}

void ScribbleCleanTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    for (RenderTexturePainter* canvas : LiveCanvases()) {
        // Without this the next drag would erase a line from the last point of this one to its own
        // first point.
        canvas->EndDraw();
        canvas->SetIsErase(false);
    }
    m_OnToolEnd.Invoke();
    if (PaintCompleteChecker* meter = check.get()) meter->EndDraw();
}

void ScribbleCleanTool::OnDragToolTweenOver(UGUIDrag& drag) {
    BaseTool::OnDragToolTweenOver(drag);
    StopParticle(draggingParticle);
}

void ScribbleCleanTool::OnDisable() {
    BaseTool::OnDisable();
    // The end path runs with a null eventData here, so OnDragToolEnd must not rely on having one.
    if (UGUIDrag* drag = m_drag.get()) OnDragToolEnd(*drag, nullptr);
}
