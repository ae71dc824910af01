// EarserTool, a dragged tool that strokes its canvases with their own pens and measures nothing.
//
// It paints at the tool point (tools/paint_tool_common.h).
#pragma once

#include <vector>

#include "engine/particles/particle_system.h"
#include "tools/base_tool.h"
#include "tools/render_texture_painter.h"

class EarserTool : public BaseTool {
public:
    // ---- designer fields ----
    std::vector<engine::Ref<RenderTexturePainter>> painterCanvas;
    engine::Ref<engine::ParticleSystem> dragingParticle;

    void ResetStatus() override {}
    void InitStatus() override {}
    void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolTweenOver(UGUIDrag& drag) override;

    static void Bind(engine::ClassBinder<EarserTool>& c);
};
