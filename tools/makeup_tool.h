// MakeupTool, a dragged brush that lays a picture onto one or two canvases: during a stroke a
// temporary canvas in front of each canvas reveals the picture along the path while the canvas
// itself is erased there; at the end of the stroke the temporary canvas is stamped into the
// canvas and removed.
//
// It paints at the tool point (tools/paint_tool_common.h).
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "tools/base_tool.h"
#include "tools/render_texture_painter.h"

class MakeupTool : public BaseTool {
public:
    // ---- designer fields ----
    engine::Ref<RenderTexturePainter> painterCanvas;
    std::shared_ptr<engine::Texture> penTex;
    std::shared_ptr<engine::Texture> sourceTex;
    float penScale = 1;
    std::string sourceTexPath;
    engine::Ref<RenderTexturePainter> painterCanvas2;  // optional
    std::shared_ptr<engine::Texture> sourceTex2;
    std::string sourceTexPath2;

    // The temporary canvases of the stroke in progress; none between strokes.
    engine::Ref<RenderTexturePainter> tempPainterCanvas() const { return m_tempPainterCanvas; }
    engine::Ref<RenderTexturePainter> tempPainterCanvas2() const { return m_tempPainterCanvas2; }

    void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    // Puts a temporary canvas in front of each canvas.
    virtual void CreateTempPainter();
    // A tool that goes mid-stroke takes its temporary canvases with it.
    void OnDestroy() override;

    static void Bind(engine::ClassBinder<MakeupTool>& c);

private:
    // A canvas ready to be erased along the stroke, with its picture for the temporary canvas.
    void PrepareCanvas(RenderTexturePainter& canvas, const std::shared_ptr<engine::Texture>& source,
                       const std::string& sourcePath);
    engine::Ref<RenderTexturePainter> MakeTempPainter(RenderTexturePainter& canvas,
                                                      const std::shared_ptr<engine::Texture>& source,
                                                      const std::string& sourcePath);
    void DestroyTempPainters();
    // Stamps the temporary canvas into its canvas and removes it.
    static void Merge(RenderTexturePainter& canvas, engine::Ref<RenderTexturePainter>& temp);

    engine::Ref<RenderTexturePainter> m_tempPainterCanvas;
    engine::Ref<RenderTexturePainter> m_tempPainterCanvas2;
};
