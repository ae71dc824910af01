// ScribbleTool, the pen. A MouseMove pen is picked up and put down by taps on its icon and, while
// picked up, paints under the finger anywhere on the screen with a hand image following it; a
// DragPen pen is dragged and paints where it goes. A coverage meter beside the canvas measures
// the painted share; past the completion rate the pen raises OnCheckComplete once.
//
// It paints at the tool point (tools/paint_tool_common.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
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
