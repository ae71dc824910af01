// ScribbleCleanTool, a dragged eraser over canvases that something else has initialised,
// measured the same way as the pen (scribble_tool.h).
//
// It paints at the tool point (tools/paint_tool_common.h).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/events.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "tools/base_tool.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"

class ScribbleCleanTool : public BaseTool {
public:
    // ---- designer fields ----
    engine::Ref<engine::ParticleSystem> draggingParticle;
    std::vector<engine::Ref<RenderTexturePainter>> painterCanvas;
    std::shared_ptr<engine::Texture> penTex;  // none: each canvas keeps its own pen
    float penScale = 1;
    engine::Ref<PaintCompleteChecker> check;
    float completeRate = 0.9f;

    // ---- events (designer-wired) ----
    engine::Event<> OnCheckComplete;

    // Whether OnCheckComplete has been raised; never cleared.
    bool sendComplete() const { return m_SendComplete; }

    void ResetStatus() override {}
    void InitStatus() override {}
    void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolTweenOver(UGUIDrag& drag) override;
    // A drag cut short by disabling closes its strokes.
    void OnDisable() override;

    static void Bind(engine::ClassBinder<ScribbleCleanTool>& c);

private:
    // The canvases of the list that exist and are initialised.
    std::vector<RenderTexturePainter*> LiveCanvases() const;

    bool m_SendComplete = false;
};
