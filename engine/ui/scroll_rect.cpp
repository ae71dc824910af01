/*
 * Scrolls a content rectangle behind a view by dragging, wheel, inertia and an elastic spring.
 * Bounds are compared in the view's local space, and CalculateOffset tells how far the content
 * must move back to cover the view. Pointer handlers move the content directly; LateUpdate then
 * glides or springs it, samples the drag speed and reports changes against the state recorded last
 * time. CheckLayout runs with the layout pass and notices changed sizes or child counts.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"

namespace engine {

namespace {

float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Critically damped spring toward `target` (the classic game-programming smoothing step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target: the value is then pinned to the target, which makes
    // the velocity zero. dt must be above zero here, as LateUpdate ensures.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

}  // namespace

void ScrollRect::Bind(ClassBinder<ScrollRect>& c) {
    c.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        .operation("StopMovement", &ScrollRect::StopMovement);
}

void ScrollRect::OnEnable() {
    // The empty key makes the next CheckLayout report a rebuild, and the cleared flag makes the
    // next LateUpdate record the state without sending onValueChanged.
    m_layoutKey.clear();
    m_hasPrev = false;
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->AddLayout(*this);
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {};
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->RemoveLayout(*this);
}

// Falls back to the component's own rectangle when no viewport is set.
RectTransform& ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return *v;
    RectTransform* own = transform().AsRect();
    return own ? *own : gameObject().EnsureRectTransform();
}

ScrollRect::Box ScrollRect::ViewBounds() const {
    Rect r = viewRect().rect();
    return {r.min(), r.max()};
}

// Turns the content's four world corners into the view's space and takes the box around them, so
// scaled or rotated content is measured as the view sees it. Without content the box is empty.
ScrollRect::Box ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    if (!c) return {};
    RectTransform& viewRt = viewRect();
    auto corners = c->GetWorldCorners();
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const Vec3& w : corners) {
        Vec2 p = viewRt.InverseTransformPoint(w).xy();
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view keeps to the view's edges as its pivot says.
    Box view = ViewBounds();
    Box b{mn, mx};
    for (int axis = 0; axis < 2; ++axis) {
        float excess = Axis(view.size(), axis) - Axis(b.size(), axis);
        // Grows the box to the view's size, split by the pivot. Content 100 high in a view of 300
        // with pivot 1 gets all 200 below it, so its top edge is held at the view's top. After
        // this the box is at least as large as the view on both axes.
        if (excess > 0) {
            float pivot = Axis(c->pivot(), axis);
            SetAxis(b.min, axis, Axis(b.min, axis) - excess * pivot);
            SetAxis(b.max, axis, Axis(b.max, axis) + excess * (1 - pivot));
        }
    }
    return b;
}

// Returns the correction needed after moving the content by `delta`. With the view at 0..100 and
// content at 0..300, a delta of 20 leaves a gap on the left and gives -20. A disabled axis gives
// zero, as does unrestricted movement.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Box view = ViewBounds();
    Box c = ContentBounds();
    Vec2 mn = c.min + delta, mx = c.max + delta;
    if (horizontal) {
        if (mn.x > view.min.x) offset.x = view.min.x - mn.x;
        else if (mx.x < view.max.x) offset.x = view.max.x - mx.x;
    }
    if (vertical) {
        if (mx.y < view.max.y) offset.y = view.max.y - mx.y;
        else if (mn.y > view.min.y) offset.y = view.min.y - mn.y;
    }
    return offset;
}

// Softens a pull past the edge: the result grows ever more slowly and stays below the view size.
// Pulling 100 over in a view of 500 gives (1 - 1 / 1.11) * 500, about 49.5.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A disabled axis keeps its present value, and an unchanged position isn't written at all.
void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position != now) c->SetAnchoredPosition(position);
}

// The hidden part left of the view as a share of all that is hidden: view 0..100 and content
// -50..250 give 50 / 200 = 0.25. It isn't clamped, so content pulled past an edge reads below 0 or
// above 1. When nothing is hidden the division is avoided and the answer is 0 or 1.
float ScrollRect::horizontalNormalizedPosition() const {
    Box view = ViewBounds(), c = ContentBounds();
    if (c.size().x <= view.size().x || Approximately(c.size().x, view.size().x)) return view.min.x > c.min.x ? 1.0f : 0.0f;
    return (view.min.x - c.min.x) / (c.size().x - view.size().x);
}

// As for the horizontal one, measured from the bottom: 0 shows the content's lower end, 1 its top.
float ScrollRect::verticalNormalizedPosition() const {
    Box view = ViewBounds(), c = ContentBounds();
    if (c.size().y <= view.size().y || Approximately(c.size().y, view.size().y)) return view.min.y > c.min.y ? 1.0f : 0.0f;
    return (view.min.y - c.min.y) / (c.size().y - view.size().y);
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    Box view = ViewBounds(), b = ContentBounds();
    float hidden = Axis(b.size(), axis) - Axis(view.size(), axis);
    // The getters' formula turned around: the content's lower edge must lie value * hidden before
    // the view's.
    float wantedMin = Axis(view.min, axis) - value * hidden;
    // Content moves in its parent's space; the view's space may be scaled against it.
    float scale = 1;
    if (c->parent()) {
        Vec3 one = viewRect().TransformVector({1, 1, 0});
        Vec3 inParent = c->parent()->InverseTransformVector(one);
        scale = axis == 0 ? inParent.x : inParent.y;
    }
    float move = (wantedMin - Axis(b.min, axis)) * scale;
    // Tiny moves are dropped. A real move also stops the speed on this axis, so inertia doesn't
    // carry the content away from the position just set.
    if (std::fabs(move) > 0.01f) {
        Vec2 pos = c->anchoredPosition();
        SetAxis(pos, axis, Axis(pos, axis) + move);
        c->SetAnchoredPosition(pos);
        SetAxis(m_velocity, axis, 0);
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // A left press halts content that is still gliding, before any drag starts.
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera());
    // The pointer and content positions at the start are the fixed reference for OnDrag, which
    // works from the total distance and so gathers no error from event to event.
    m_pointerStartLocal = local.value_or(Vec2{});
    m_contentStartPosition = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content) return;
    auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera());
    if (!local) return;
    Vec2 position = m_contentStartPosition + (*local - m_pointerStartLocal);
    // CalculateOffset measures from where the content is now, so the wanted position is passed as
    // a difference from it.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Box view = ViewBounds();
        // The offset has already brought the content back to the edge; subtracting the softened
        // offset lets it stick out again by less than the pointer moved. An offset of -100 in a
        // view of 500 leaves it about 49.5 past the edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // The velocity is kept, so the content glides on from the speed LateUpdate sampled during the
    // drag.
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 delta = e.scrollDelta;
    delta.y *= -1;
    // A view that scrolls one way takes the stronger wheel axis, so an ordinary vertical wheel
    // also moves a horizontal list.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Clamped content stops at the edge here. Elastic content may overshoot and is pulled back by
    // LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps scrolling alive while the game's time scale is zero.
    float dt = Engine::Current().time().unscaledDeltaTime;
    Vec2 offset = CalculateOffset({});
    if (!m_dragging && (offset != Vec2{} || m_velocity != Vec2{}) && dt > 0) {
        Vec2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float v = Axis(m_velocity, axis);
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                // The spring aims at the corrected position with elasticity as its smoothing time,
                // and updates `v` in place.
                float p = SmoothDamp(Axis(position, axis), Axis(position, axis) + Axis(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(position, axis, p);
            } else if (inertia) {
                // The rate is the share of speed left after one second, so the slowdown doesn't
                // depend on the frame rate: at 0.135, a speed of 1000 falls to 135 in a second.
                // Speeds below 1 are cut to zero so that the glide ends.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(position, axis, Axis(position, axis) + v * dt);
            } else {
                v = 0;
            }
            SetAxis(m_velocity, axis, v);
        }
        if (movementType == MovementType::Clamped) {
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && inertia && dt > 0) {
        Vec2 now = c->anchoredPosition();
        Vec2 fresh = (now - m_prevPosition) / dt;
        // Blends in the latest speed rather than taking it outright, which evens out jerky pointer
        // movement before release. At 60 frames a second the weight is about 0.17; from a tenth of
        // a second up it is 1.
        m_velocity = Vec2::LerpUnclamped(m_velocity, fresh, std::min(1.0f, dt * 10));
    }
    // Bounds are read again because the content may have moved above. A resized view or content
    // counts as a change too, not just scrolling.
    Box view = ViewBounds(), bounds = ContentBounds();
    bool changed = !m_hasPrev || c->anchoredPosition() != m_prevPosition || view.min != m_prevView.min ||
                   view.max != m_prevView.max || bounds.min != m_prevContent.min || bounds.max != m_prevContent.max;
    if (changed) {
        // Listeners run before the state is recorded, so a position they set themselves is
        // included and doesn't raise another event in the next frame.
        if (m_hasPrev) onValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData() {
    m_prevPosition = content ? content->anchoredPosition() : Vec2{};
    m_prevView = ViewBounds();
    m_prevContent = ContentBounds();
    m_hasPrev = true;
}

void ScrollRect::CheckLayout() {
    std::vector<float> key;
    Rect v = viewRect().rect();
    key.insert(key.end(), {v.width, v.height});
    if (RectTransform* c = content.get()) {
        Rect r = c->rect();
        key.insert(key.end(), {r.width, r.height, static_cast<float>(c->childCount())});
    }
    if (key == m_layoutKey) return;
    // The key is stored before the callback, so a nested check with the same sizes returns at once
    // instead of calling it again.
    m_layoutKey = std::move(key);
    Engine::Guard(this, "OnLayoutRebuilt", [this] { OnLayoutRebuilt(); });
}

}  // namespace engine
