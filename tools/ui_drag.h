// Dragging of UI elements: picks the element up (at the press by default), moves it into a drag
// layer above everything, lets it follow the pointer with a damped motion, tells the colliders
// under its trigger point about it by the by-name messages "OnHover", "OnHoverOut" and "OnDrop",
// and on release leaves it where it was dropped or sends it back by one of seven back effects.
//
// Callbacks from outside may veto a pick-up or a move; the tool base builds every draggable tool
// on the events raised here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "engine/ui/event_system.h"

// Shape of the hover and drop tests.
enum class TriggerType { Point = 0, Circle = 1, Range = 2 };

// How a released element goes back.
enum class DragBackEffect {
    None = 0,
    Immediately = 1,
    TweenPosition = 2,
    TweenScale = 3,
    ScaleDestroy = 4,
    FadeOutDestroy = 5,
    Destroy = 6,
};

template <>
struct engine::EnumNames<TriggerType> {
    static constexpr std::array names{"Point", "Circle", "Range"};
};
template <>
struct engine::EnumNames<DragBackEffect> {
    static constexpr std::array names{"None",       "Immediately",    "TweenPosition", "TweenScale",
                                      "ScaleDestroy", "FadeOutDestroy", "Destroy"};
};

// The colliders a hover or drop test found, in the order found; the argument of the "OnHover"
// and "OnDrop" messages to the dragging object itself.
using ColliderList = std::vector<engine::Ref<engine::Collider2D>>;

// A veto asked before a pick-up or a move, with the pointer event (none when there is none).
using DragValidCheck = std::function<bool(engine::PointerEventData*)>;

// A list of vetoes, kept like the callback lists (tokens, owners, operations of objects): every check
// runs, and the answer of the last registered one decides. An empty list allows; a check that
// throws vetoes.
class DragValidCheckList : public engine::CallbackList<bool(engine::PointerEventData*)> {
public:
    // Whether a live check is registered.
    bool any() const { return AnyLive(); }
    // The answer of the last live check after running them all; true when there is none.
    bool Ask(engine::PointerEventData* eventData);
};

class UGUIDrag : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IDragHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler {
public:
    // ---- designer fields ----
    engine::Ref<engine::RectTransform> dragTarget;  // none: this object's rectangle
    engine::Ref<engine::Camera> rayCastCamera;      // none: the main camera
    int rayCastMask = 1;
    float raycastDepth = 100;
    bool isDragOriginPoint = false;
    engine::Vec2 dragOffset;  // pixels, added as 0.01 world unit each
    float dragOffsetZ = 0;
    float dragChangeScale = 1;
    float dragChangeRotate = 0;
    engine::Ref<engine::Transform> dragingParentNode;
    std::string dragingParent = "Canvas";
    bool dragOnPointerDown = true;
    engine::Ref<engine::Transform> triggerPos;  // none: the element
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 1;
    engine::Vec2 triggerRange{1, 1};
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;

    // ---- events, raised in registration order ----
    engine::Callbacks<UGUIDrag&, engine::PointerEventData*> OnPrevBeginDragAction;
    engine::Callbacks<UGUIDrag&, engine::PointerEventData*> OnBeginDragAction;
    engine::Callbacks<UGUIDrag&, engine::PointerEventData*> OnDragAction;
    engine::Callbacks<UGUIDrag&> OnDragTargetMoveAction;
    // At a release without automatic return (with the pointer event) and at the start of every
    // return (with none).
    engine::Callbacks<UGUIDrag&, engine::PointerEventData*> OnEndDragAction;
    engine::Callbacks<UGUIDrag&> OnTweenStartAction;
    engine::Callbacks<UGUIDrag&> OnTweenOverAction;
    // Raised right after OnTweenOverAction, then emptied.
    engine::Callbacks<UGUIDrag&> OnTweenOverActionOnce;
    DragValidCheckList DragValidCheckEvent;
    DragValidCheckList MoveValidCheckEvent;

    // ---- state ----
    // The element's parent at the most recent pick-up.
    engine::Ref<engine::Transform> prevParent() const { return m_parent; }
    // Held and moving.
    bool isDragging() const { return m_isDown && m_isDragging; }
    bool isHeld() const { return m_isDown; }
    bool isBacking() const { return m_isBacking; }
    bool canDrag() const { return m_canDrag; }
    // False also stops a drag in progress where it is (held and moving cleared).
    void SetCanDrag(bool value);
    engine::Vec3 dragTargetWorldPos() const { return m_worldPos; }
    void SetDragTargetWorldPos(engine::Vec3 p) { m_worldPos = p; }
    float dragMoveDamp() const { return m_dragMoveDamp; }
    // The element's world position minus the trigger point's.
    engine::Vec3 orginToTriggerOffset() const;

    // Restore one part of the pose recorded when the object started; nothing without an element.
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();
    void SetDefaultIndex();

    // Returns the element to the pose of its most recent pick-up, with `backEffect` over
    // `backDuring` seconds.
    void BackPosition();
    void BackPosition(DragBackEffect effect, float during);
    // Lets go of a held element at once, as a release where it is (with no pointer event).
    void ForceRelease() { Release(nullptr); }

    // ---- pointer handlers ----
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    static void Bind(engine::ClassBinder<UGUIDrag>& c);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    engine::RectTransform* Element() const { return dragTarget.get(); }
    void PickUp(engine::PointerEventData* eventData);
    void DragMove(engine::PointerEventData* eventData);
    void Release(engine::PointerEventData* eventData);
    void MoveToDragLayer(engine::RectTransform& element);
    std::optional<engine::Vec3> PointerWorldPoint(const engine::RectTransform& element, engine::Vec2 screen) const;
    // The colliders under the trigger point; nothing when the trigger type is unknown.
    std::optional<ColliderList> OverlapTest() const;
    void SendHoverMessages();
    void SendDropMessages();
    void SendFoundMessages(const std::string& name, const ColliderList& found);
    void Finish();
    void ReturnToParent(engine::RectTransform& element, bool worldPositionStays);

    engine::Vec3 m_cachePosition, m_cacheScale{1, 1, 1}, m_cacheRotation;
    int m_cacheIndex = 0;
    engine::Vec3 m_defaultPosition, m_defaultScale{1, 1, 1}, m_defaultRotation;
    int m_defaultIndex = 0;
    float m_dragMoveDamp = 0.3f;
    engine::Vec3 m_worldPos;
    engine::Vec3 m_touchDownTargetOffset;
    engine::Ref<engine::Transform> m_parent;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_dragValid = false;
    bool m_canDrag = true;
    bool m_isBacking = false;
};
