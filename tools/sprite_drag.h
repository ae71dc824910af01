// Dragging of world sprites: objects with a 2D collider in the scene, not on the UI canvas. The
// drag polls the primary pointer itself every frame (frames with two or more touches are skipped),
// picks its own collider with a point test, begins in the first held frame after the press, lets
// the target follow the pointer with a damped motion, tells the colliders under its trigger point
// by the by-name messages "OnHover", "OnHoverOut" and "OnDrop" (the same as the UI drag's), and on
// release leaves the target where it was dropped or sends it home by one of seven back effects.
//
// Instead of moving into a drag layer the dragged sprite changes sorting layer and order and can
// move along z. The sprite tools sit beside it and hang on its callback lists.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/ease.h"
#include "tools/ui_drag.h"

class SpriteDrag : public engine::Component {
public:
    // The same values as the UI drag's.
    using DragBackEffect = ::DragBackEffect;
    using TriggerType = ::TriggerType;
    // A veto asked before a drag begins; true lets it begin.
    using DragValidCheck = std::function<bool()>;

    // The vetoes: every check runs and the answer of the last one counts; an empty list allows.
    // A check added with an owner is dropped once the owner is gone.
    class DragValidCheckList {
    public:
        engine::CallbackToken Add(DragValidCheck check);
        engine::CallbackToken Add(const engine::Object* owner, DragValidCheck check);
        bool Remove(engine::CallbackToken token) { return m_checks.Remove(token); }
        bool any() const { return m_checks.any(); }
        bool Ask() { return m_checks.Ask(nullptr); }

    private:
        ::DragValidCheckList m_checks;
    };

    // ---- designer fields ----
    engine::Ref<engine::Transform> dragTarget;  // none: this object
    engine::Ref<engine::Camera> rayCastCamera;  // none: the main camera
    int dragRayCastMask = -1;
    int dropRayCastMask = -1;
    bool dragCheckUGUI = true;      // refuse a press over the UI
    bool dragIgnoreTop = true;      // the press must land on the first collider under it
    bool dropIgnoreBottom = true;   // hover and drop messages go to the first collider found only
    bool isDragOriginPoint = false;
    engine::Vec2 dragOffset;        // world units, with isDragOriginPoint
    float dragOffsetZ = 0;
    float dragChangeScale = 1;      // 0 and 1 leave the scale alone
    float dragChangeRotate = 0;
    std::string dragSortLayerName;  // empty: the sprite's own layer
    int dragChangeOrder = 0;
    engine::Ref<engine::Transform> triggerPos;  // none: the target
    TriggerType triggerType = TriggerType::Point;
    float triggerRadius = 0.5f;
    engine::Vec2 triggerRange{0.5f, 0.5f};  // half width and half height
    bool sendHoverEvent = false;
    std::string onHoverMethodName = "OnHover";
    std::string onHoverOutMethodName = "OnHoverOut";
    std::string onDropMethodName = "OnDrop";
    bool releaseAutoBack = false;
    DragBackEffect backEffect = DragBackEffect::None;
    float backDuring = 0.5f;
    engine::Ease tweenEase = engine::Ease::Linear;
    bool moveEnable = true;  // false: a drag begins and ends, but its frames do nothing

    // ---- callbacks, raised in registration order ----
    engine::Callbacks<SpriteDrag&> OnPrevBeginDragAction;
    engine::Callbacks<SpriteDrag&> OnBeginDragAction;
    engine::Callbacks<SpriteDrag&> OnDragAction;
    engine::Callbacks<SpriteDrag&> OnEndDragAction;
    engine::Callbacks<SpriteDrag&> OnTweenStartAction;
    engine::Callbacks<SpriteDrag&> OnTweenBackAction;
    // Raised right after OnTweenBackAction, then emptied.
    engine::Callbacks<SpriteDrag&> OnTweenBackActionOnce;
    DragValidCheckList DragValidCheckEvent;

    // ---- state ----
    float mouseDownTime() const { return m_downTime; }
    engine::Vec3 mousePressPosition() const { return m_mousePressPosition; }
    bool isDragging() const { return m_isDragging && m_isDown; }
    bool canDrag() const { return m_canDrag; }
    // False also ends a drag in progress silently, leaving the target where it is.
    void SetCanDrag(bool value);
    bool touchEnable() const { return m_touchEnable; }
    void SetTouchEnable(bool value) { m_touchEnable = value; }
    // The home of the back effects.
    engine::Vec3 cachePosition() const { return m_cachePosition; }
    void SetCachePosition(engine::Vec3 p) { m_cachePosition = p; }
    engine::Vec3 cacheScale() const { return m_cacheScale; }
    void SetCacheScale(engine::Vec3 s) { m_cacheScale = s; }
    bool isPaused() const { return m_isPauseDrag; }
    // The target's world position minus the trigger's.
    engine::Vec3 orginToTriggerOffset() const;
    // Where the hover and drop tests look: the trigger's world position, else the target's, else
    // this object's.
    engine::Vec3 triggerWorldPosition() const;
    engine::Ref<engine::SpriteRenderer> spriteRender() const { return m_spriteRender; }

    // Back to the pose the target had when the object started; nothing without a target.
    void SetDefaultPosition();
    void SetDefaultRotation();
    void SetDefaultScale();

    // Sends the target home from where it is, with `backEffect` over `backDuring` seconds.
    void BackPosition();
    void BackPosition(DragBackEffect effect, float during);
    // Ends the drag (resuming it first when paused) exactly as a release of the pointer would.
    void EndDragAndBackPosition();
    // The same, with `newPosition` as the home of the back effects.
    void EndDragAndBackPosition(engine::Vec3 newPosition);
    // Holds a drag: the component is disabled and polls nothing until ResumeDragState (or
    // EndDragAndBackPosition); the next press on the sprite goes on with the same drag.
    void PauseDragState();
    void ResumeDragState();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool focused) override;
    static void Bind(engine::ClassBinder<SpriteDrag>& c);

private:
    engine::Transform* Target() const { return dragTarget.get(); }
    void Pick();
    void DragFrame();
    void Begin();
    void Release();
    // The world point under the pointer at the depth of the screen point `screenZ`.
    engine::Vec3 PointerWorldPoint(float screenZ) const;
    // The colliders under the trigger, in the order found; none for an unknown trigger type.
    ColliderList TriggerTest() const;
    void SendHoverMessages();
    void SendDropMessages();
    // The per-collider messages (only the first with dropIgnoreBottom), with the target's object.
    void SendToFound(const std::string& message, const ColliderList& found);
    void SetDragSorting();
    void RestoreSorting();
    void ResumeFromPause();
    void FadeOutRenderers(float during, std::function<void()> done);
    void TweenBackDone();

    engine::Ref<engine::SpriteRenderer> m_spriteRender;
    float m_dragMoveDamp = 0.3f;
    engine::Vec3 m_cachePosition, m_cacheScale{1, 1, 1}, m_cacheRotation;
    engine::Vec3 m_defaultPosition, m_defaultScale{1, 1, 1}, m_defaultRotation;
    engine::Vec3 m_dragOffset;
    engine::Vec3 m_screenPosition;
    engine::Vec3 m_currentPosition;
    engine::Vec3 m_mousePressPosition;
    float m_downTime = 0;
    bool m_isDown = false;
    bool m_isDragging = false;
    bool m_canDrag = true;
    bool m_isPauseDrag = false;
    bool m_touchEnable = true;
    std::string m_sortLayerName;
};
