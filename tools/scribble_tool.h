// The painting tools of the tool family:
//
// - ScribbleTool, the pen. A MouseMove pen is picked up and put down by taps on its icon and, while
//   picked up, paints under the finger anywhere on the screen with a hand image following it; a
//   DragPen pen is dragged and paints where it goes. A coverage meter beside the canvas measures
//   the painted share; past the completion rate the pen raises OnCheckComplete once.
// - ScribbleCleanTool, a dragged eraser over canvases that something else has initialised,
//   measured the same way.
// - MakeupTool, a dragged brush that lays a picture onto one or two canvases: during a stroke a
//   temporary canvas in front of each canvas reveals the picture along the path while the canvas
//   itself is erased there; at the end of the stroke the temporary canvas is stamped into the
//   canvas and removed.
// - EarserTool, a dragged tool that strokes its canvases with their own pens and measures nothing.
//
// All of them paint at the tool point: the world position of the drag's trigger point (or of the
// dragged element), seen through the main camera. Measured strokes report their progress on the
// event bus under the tool object's name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "tools/base_tool.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"

class ScribbleTool : public BaseTool {
public:
    enum class ScribbleMode { MouseMove = 0, DragPen = 1 };

    // ---- designer fields ----
    ScribbleMode scribbleMode = ScribbleMode::MouseMove;
    engine::Ref<RenderTexturePainter> painterCanvas;
    engine::Ref<engine::Image> hand;  // follows the finger; needed in MouseMove mode
    std::shared_ptr<engine::Texture> penTex;  // none: the canvas keeps its own pen
    float penScale = 1;
    std::shared_ptr<engine::Texture> sourceTex;
    std::string sourceTexPath;  // else: a texture the page has preloaded
    engine::Ref<PaintCompleteChecker> check;
    float completeRate = 0.9f;

    // ---- events (designer-wired) ----
    engine::Event<> OnCheckComplete;

    // Whether OnCheckComplete has been raised (cleared by ResetStatus).
    bool sendComplete() const { return m_SendComplete; }
    bool isMouseMoved() const { return m_isMouseMoved; }

    // Puts the picked-up pen down, whichever it is; nothing when the current tool is no pen.
    static void DisableCurrentScribbleTool();

    void Start() override;
    void Update() override;
    void ResetStatus() override;
    void InitStatus() override {}
    void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnClickTool() override;

    static void Bind(engine::ClassBinder<ScribbleTool>& c);

private:
    void PreparePen();
    void PickUp();
    void PutDown();
    void ShowHand();
    static void HideHand(const engine::Ref<engine::Image>& handImage);
    // One segment to the canvas and the meter, then the progress report (DragPen) and the
    // completion test.
    void PaintAndMeasure(engine::Vec3 screenPos);
    // Finger painting, one frame.
    void OnPress();
    void OnHold();
    void OnRelease();
    // Where the finger paints: through the hand when it has one (which follows the finger), else
    // the pointer itself; nothing while something is drawn over the hand.
    std::optional<engine::Vec3> FingerPaintPoint();
    engine::Routine FadeOutPaintCanvas();

    bool m_SendComplete = false;
    engine::Vec3 m_cacheHandPos;
    bool m_isMouseMoved = false;
    bool m_pressOnUI = false;  // the press began on the UI (another tool, a button): not a stroke
    engine::Vec3 m_mousePressPos;
    engine::RoutineHandle m_fadeOut;
};

template <>
struct engine::EnumNames<ScribbleTool::ScribbleMode> {
    static constexpr std::array names{"MouseMove", "DragPen"};
};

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
