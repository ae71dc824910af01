/*
 * Passes one drag on to a list of painters: particles start with the drag, each drag step strokes
 * the initialised canvases at the tool point, and the end of the drag closes their strokes.
 */
#include "tools/earser_tool.h"

#include "engine/data/bind.h"
#include "tools/paint_tool_common.h"

using namespace engine;
using namespace paint_tool;

// ==== EarserTool ====

void EarserTool::Bind(ClassBinder<EarserTool>& c) {
    c.field("painterCanvas", &EarserTool::painterCanvas).field("dragingParticle", &EarserTool::dragingParticle);
}

void EarserTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    PlayParticle(dragingParticle);
    m_OnToolStart.Invoke();
}

void EarserTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    std::optional<Vec3> point = ToolScreenPoint(drag);
    // Without a tool point the step paints nothing, though the base class has already handled it.
    if (!point) return;
    for (const Ref<RenderTexturePainter>& canvas : painterCanvas)
        if (canvas && canvas->isInited()) canvas->Drawing(*point, {}, false);
}

void EarserTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    for (const Ref<RenderTexturePainter>& canvas : painterCanvas)
        if (canvas && canvas->isInited()) canvas->EndDraw();
    m_OnToolEnd.Invoke();
}

// The particles outlast OnDragToolEnd and stop only with this call.
void EarserTool::OnDragToolTweenOver(UGUIDrag& drag) {
    BaseTool::OnDragToolTweenOver(drag);
    StopParticle(dragingParticle);
}
