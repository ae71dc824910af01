// Scroll views: a content rectangle moved inside a view rectangle by pointer drags, with inertia
// after a release and an elastic or clamped edge. Normalised positions run from 0 (content at its
// left / bottom end) to 1 (right / top end).
//
// Subclasses (paging views) override the drag handlers, LateUpdate and OnLayoutRebuilt, calling the
// base to keep the scrolling behaviour.
#pragma once

#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/ui/event_system.h"

namespace engine {

template <class T>
class ClassBinder;
class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds of the spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;
    Event<Vec2> onValueChanged;

    Vec2 velocity() const { return m_velocity; }
    void SetVelocity(Vec2 v) { m_velocity = v; }
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    bool isDragging() const { return m_dragging; }
    RectTransform& viewRect() const;
    void StopMovement() { m_velocity = {}; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    // Runs when the scroll view's layout changed (enabled, its or its content's size, the content's
    // children); the canvas calls it before drawing and hit tests.
    virtual void OnLayoutRebuilt() {}
    // For the canvas: runs OnLayoutRebuilt when the layout changed since the last check.
    void CheckLayout();

    static void Bind(ClassBinder<ScrollRect>& c);
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void SetContentAnchoredPosition(Vec2 position);

private:
    struct Box {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
        Vec2 center() const { return (min + max) * 0.5f; }
    };
    Box ViewBounds() const;
    Box ContentBounds() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetNormalizedPosition(float value, int axis);
    void UpdatePrevData();
    static float RubberDelta(float overStretching, float viewSize);

    Vec2 m_pointerStartLocal;
    Vec2 m_contentStartPosition;
    Vec2 m_velocity;
    bool m_dragging = false;
    Vec2 m_prevPosition;
    Box m_prevContent;
    Box m_prevView;
    bool m_hasPrev = false;
    std::vector<float> m_layoutKey;
};

template <>
struct EnumNames<ScrollRect::MovementType> {
    static constexpr std::array names{"Unrestricted", "Elastic", "Clamped"};
};

}  // namespace engine
