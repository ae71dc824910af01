/*
 * Update polls the pointer and moves a press through three stages: Pick marks the sprite as
 * pressed, DragFrame starts the drag on the next held frame and then moves the target, and Release
 * ends it. Begin caches the target's pose as the home of this drag, and BackPosition returns the
 * target there or destroys it, depending on the back effect. m_isDown stands for the press and
 * m_isDragging for a begun drag, while m_isPauseDrag freezes a drag with its cached home intact.
 * While a back tween runs the component is disabled, which stops the polling until the tween is
 * done.
 */
#include "tools/sprite_drag.h"

#include <vector>

#include "core/input_util.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {
constexpr float kPickUpScaleTime = 0.25f;
constexpr float kPickUpRotateTime = 0.4f;
constexpr float kReleaseTime = 0.25f;
constexpr float kDamp = 0.3f;       // follow factor of the first drag frame, before its step
constexpr float kDampStep = 0.01f;  // added every drag frame up to 1
constexpr float kQueryDepth = 100;  // hover and drop tests see colliders with |z| up to this

// 0 means "leave the scale alone", just as 1 does; it does not shrink the sprite to nothing.
bool ChangesScale(float factor) { return factor != 0 && factor != 1; }
}  // namespace

// ---- vetoes ----

CallbackToken SpriteDrag::DragValidCheckList::Add(DragValidCheck check) {
    // The list stores callbacks that take pointer data, so a check without arguments is wrapped
    // and the pointer ignored.
    return m_checks.Add([check = std::move(check)](PointerEventData*) { return check(); });
}

CallbackToken SpriteDrag::DragValidCheckList::Add(const Object* owner, DragValidCheck check) {
    return m_checks.Add(owner, [check = std::move(check)](PointerEventData*) { return check(); });
}

// ---- set-up ----

void SpriteDrag::Bind(ClassBinder<SpriteDrag>& c) {
    // canDrag and touchEnable are bound through their setters, so that clearing canDrag also drops
    // a press. The casts choose among overloads.
    c.field("dragTarget", &SpriteDrag::dragTarget)
        .field("rayCastCamera", &SpriteDrag::rayCastCamera)
        .field("dragRayCastMask", &SpriteDrag::dragRayCastMask)
        .field("dropRayCastMask", &SpriteDrag::dropRayCastMask)
        .field("dragCheckUGUI", &SpriteDrag::dragCheckUGUI)
        .field("dragIgnoreTop", &SpriteDrag::dragIgnoreTop)
        .field("dropIgnoreBottom", &SpriteDrag::dropIgnoreBottom)
        .field("isDragOriginPoint", &SpriteDrag::isDragOriginPoint)
        .field("dragOffset", &SpriteDrag::dragOffset)
        .field("dragOffsetZ", &SpriteDrag::dragOffsetZ)
        .field("dragChangeScale", &SpriteDrag::dragChangeScale)
        .field("dragChangeRotate", &SpriteDrag::dragChangeRotate)
        .field("dragSortLayerName", &SpriteDrag::dragSortLayerName)
        .field("dragChangeOrder", &SpriteDrag::dragChangeOrder)
        .field("triggerPos", &SpriteDrag::triggerPos)
        .field("triggerType", &SpriteDrag::triggerType)
        .field("triggerRadius", &SpriteDrag::triggerRadius)
        .field("triggerRange", &SpriteDrag::triggerRange)
        .field("sendHoverEvent", &SpriteDrag::sendHoverEvent)
        .field("onHoverMethodName", &SpriteDrag::onHoverMethodName)
        .field("onHoverOutMethodName", &SpriteDrag::onHoverOutMethodName)
        .field("onDropMethodName", &SpriteDrag::onDropMethodName)
        .field("releaseAutoBack", &SpriteDrag::releaseAutoBack)
        .field("backEffect", &SpriteDrag::backEffect)
        .field("backDuring", &SpriteDrag::backDuring)
        .field("tweenEase", &SpriteDrag::tweenEase)
        .field("moveEnable", &SpriteDrag::moveEnable)
        .property("canDrag", &SpriteDrag::canDrag, &SpriteDrag::SetCanDrag)
        .property("touchEnable", &SpriteDrag::touchEnable, &SpriteDrag::SetTouchEnable)
        .operation("BackPosition", static_cast<void (SpriteDrag::*)()>(&SpriteDrag::BackPosition))
        .operation("EndDragAndBackPosition", static_cast<void (SpriteDrag::*)()>(&SpriteDrag::EndDragAndBackPosition))
        .operation("EndDragAndBackPosition",
                   static_cast<void (SpriteDrag::*)(Vec3)>(&SpriteDrag::EndDragAndBackPosition))
        .operation("SetDefaultPosition", &SpriteDrag::SetDefaultPosition)
        .operation("SetDefaultRotation", &SpriteDrag::SetDefaultRotation)
        .operation("SetDefaultScale", &SpriteDrag::SetDefaultScale)
        .operation("PauseDragState", &SpriteDrag::PauseDragState)
        .operation("ResumeDragState", &SpriteDrag::ResumeDragState);
}

void SpriteDrag::Start() {
    if (!dragTarget) dragTarget = Ref<Transform>(&transform());
    // This must follow the dragTarget default, which it falls back to.
    if (!triggerPos) triggerPos = dragTarget;
    if (!rayCastCamera) rayCastCamera = Camera::main();
    if (Transform* target = Target()) {
        m_defaultScale = target->localScale();
        m_defaultRotation = target->localEulerAngles();
        m_defaultPosition = target->position();
        m_spriteRender = target->gameObject().GetComponentInChildren<SpriteRenderer>();
    }
    // One layer name stands for the whole target: RestoreSorting gives it to every renderer.
    if (SpriteRenderer* sprite = m_spriteRender.get()) m_sortLayerName = sprite->sortingLayerName();
    if (dragSortLayerName.empty()) dragSortLayerName = m_sortLayerName;
}

void SpriteDrag::OnEnable() {
    m_isDown = false;
    m_isDragging = false;
}

void SpriteDrag::OnDisable() {
    m_isDown = false;
    m_isDragging = false;
}

// Turning it off clears the press and the drag, so a later Release finds nothing to end.
void SpriteDrag::SetCanDrag(bool value) {
    m_canDrag = value;
    if (!value) {
        m_isDown = false;
        m_isDragging = false;
    }
}

// Added to a wanted trigger position, this gives the target position. With the target at (2, 3)
// and the trigger at (2, 1) it is (0, 2).
Vec3 SpriteDrag::orginToTriggerOffset() const {
    Transform* target = Target();
    Transform* trigger = triggerPos.get();
    if (!target || !trigger) return {};
    return target->position() - trigger->position();
}

Vec3 SpriteDrag::triggerWorldPosition() const {
    if (Transform* trigger = triggerPos.get()) return trigger->position();
    if (Transform* target = Target()) return target->position();
    return transform().position();
}

// The defaults are the pose at Start, unlike the cached pose, which is taken anew at each pick-up.
void SpriteDrag::SetDefaultPosition() {
    if (Transform* t = Target()) t->SetPosition(m_defaultPosition);
}
void SpriteDrag::SetDefaultRotation() {
    if (Transform* t = Target()) t->SetLocalEulerAngles(m_defaultRotation);
}
void SpriteDrag::SetDefaultScale() {
    if (Transform* t = Target()) t->SetLocalScale(m_defaultScale);
}

// ---- polling ----

void SpriteDrag::Update() {
    if (!m_touchEnable || Input::touchCount() >= 2) return;
    // The press frame only picks. A tap released before the next held frame never begins a drag,
    // and Release then just clears m_isDown.
    if (Input::GetMouseButtonDown(0)) {
        Pick();
        return;
    }
    if (!m_isDown) return;
    if (Input::GetMouseButton(0)) DragFrame();
    else if (Input::GetMouseButtonUp(0)) Release();
}

void SpriteDrag::Pick() {
    if (m_isDown || InputUtil::isOnUI || (dragCheckUGUI && InputUtil::CheckMouseOnUI())) return;
    Camera* camera = rayCastCamera.get();
    if (!camera) return;
    const Vec2 point = camera->ScreenToWorldPoint(Input::mousePosition()).xy();
    // A ray of zero length returns the colliders that lie under the point.
    for (const RaycastHit2D& hit : Physics2D::RaycastAll(point, {0, 0}, 0, dragRayCastMask)) {
        if (!hit.collider) continue;
        if (&hit.collider->gameObject() == &gameObject()) {
            m_isDown = true;
            m_downTime = Time::realtimeSinceStartup();
            m_mousePressPosition = Input::mousePosition();
            return;
        }
        // With dragIgnoreTop, another object as the first hit blocks the pick; without it, the
        // sprite can be picked through whatever covers it.
        if (dragIgnoreTop) return;
    }
}

// screenZ is the depth at which the pointer is projected; callers pass the target's own, so the
// result lies in the target's plane. They must have checked rayCastCamera first.
Vec3 SpriteDrag::PointerWorldPoint(float screenZ) const {
    const Vec3 pointer = Input::mousePosition();
    return rayCastCamera->ScreenToWorldPoint({pointer.x, pointer.y, screenZ});
}

void SpriteDrag::DragFrame() {
    if (m_isPauseDrag) return;
    // A veto leaves m_isDragging false while the press stays, so the checks are asked again on
    // every held frame until they pass.
    if (enabled() && !m_isDragging) Begin();
    if (!enabled() || !m_isDragging || !moveEnable) return;
    Transform* target = Target();
    if (!target || !rayCastCamera) return;
    // The factor is 0.31 on the first frame and reaches 1 after about 70. A target 10 units behind
    // a still pointer closes 3.1 units, then 32% of the remaining 6.9, and so on, so it catches up
    // softly and finally sticks to the finger.
    if (m_dragMoveDamp < 1) m_dragMoveDamp += kDampStep;
    m_screenPosition = rayCastCamera->WorldToScreenPoint(target->position());
    const Vec3 pointer = PointerWorldPoint(m_screenPosition.z);
    // Either the target's origin goes to the pointer plus the designer's offset, or the grip
    // measured in Begin is kept.
    m_currentPosition = isDragOriginPoint ? pointer + Vec3{dragOffset.x, dragOffset.y, 0} : pointer + m_dragOffset;
    target->SetPosition(Vec3::Lerp(target->position(), m_currentPosition, m_dragMoveDamp));
    // Hover is tested after the move, so it sees this frame's position.
    if (sendHoverEvent) SendHoverMessages();
    OnDragAction(*this);
}

void SpriteDrag::Begin() {
    if (m_isPauseDrag || !enabled() || !m_isDown) return;
    if (DragValidCheckEvent.any() && !DragValidCheckEvent.Ask()) {
        m_canDrag = false;
        return;
    }
    // This is raised before the target is looked up and its pose cached, so a pose changed by a
    // listener becomes the home of this drag.
    OnPrevBeginDragAction(*this);
    Transform* target = Target();
    if (!target || !rayCastCamera) return;
    m_dragMoveDamp = kDamp;
    m_isDragging = true;
    m_canDrag = true;
    // A tween still running on the target would keep writing the pose that the drag now controls.
    tween::Kill(*target);

    // The pose is cached before the z shift below, so home keeps the original depth.
    m_cachePosition = target->position();
    m_cacheScale = target->localScale();
    m_cacheRotation = target->localEulerAngles();
    if (ChangesScale(dragChangeScale)) tween::Scale(*target, m_cacheScale * dragChangeScale, kPickUpScaleTime);
    if (dragChangeRotate != 0)
        tween::LocalRotate(*target, m_cacheRotation + Vec3{0, 0, dragChangeRotate}, kPickUpRotateTime);

    Vec3 p = target->position();
    target->SetPosition({p.x, p.y, p.z + dragOffsetZ});
    m_currentPosition = m_cachePosition;
    m_dragOffset = {};
    SetDragSorting();

    m_screenPosition = rayCastCamera->WorldToScreenPoint(target->position());
    // The grip is measured after the z shift, at the same depth that DragFrame uses; otherwise the
    // target could jump on the first move.
    if (!isDragOriginPoint) m_dragOffset = target->position() - PointerWorldPoint(m_screenPosition.z);
    OnBeginDragAction(*this);
}

// ---- sorting while dragged ----

void SpriteDrag::SetDragSorting() {
    Transform* target = Target();
    if (!target) return;
    for (const Ref<SpriteRenderer>& r : target->gameObject().GetComponentsInChildren<SpriteRenderer>()) {
        if (!dragSortLayerName.empty()) r->SetSortingLayerName(dragSortLayerName);
        // The order is shifted, not set, so parts keep their order among themselves: 1 and 3 with
        // a change of 10 become 11 and 13. RestoreSorting subtracts the same amount, so each shift
        // needs exactly one restore.
        r->SetSortingOrder(r->sortingOrder() + dragChangeOrder);
    }
}

void SpriteDrag::RestoreSorting() {
    Transform* target = Target();
    if (!target) return;
    for (const Ref<SpriteRenderer>& r : target->gameObject().GetComponentsInChildren<SpriteRenderer>()) {
        if (!m_sortLayerName.empty()) r->SetSortingLayerName(m_sortLayerName);
        r->SetSortingOrder(r->sortingOrder() - dragChangeOrder);
    }
}

// ---- hover and drop ----

ColliderList SpriteDrag::TriggerTest() const {
    const Vec2 centre = triggerWorldPosition().xy();
    switch (triggerType) {
        case TriggerType::Range: {
            const float angle = triggerPos ? triggerPos->eulerAngles().z : 0.0f;
            // triggerRange holds half extents: (1, 0.5) tests a box 2 by 1, turned with the
            // trigger.
            return Physics2D::OverlapBoxAll(centre, triggerRange * 2.0f, angle, dropRayCastMask, -kQueryDepth,
                                            kQueryDepth);
        }
        case TriggerType::Circle:
            return Physics2D::OverlapCircleAll(centre, triggerRadius, dropRayCastMask, -kQueryDepth, kQueryDepth);
        case TriggerType::Point:
            return Physics2D::OverlapPointAll(centre, dropRayCastMask, -kQueryDepth, kQueryDepth);
    }
    return {};
}

void SpriteDrag::SendToFound(const std::string& message, const ColliderList& found) {
    Ref<GameObject> dragged;
    if (Transform* target = Target()) dragged = Ref<GameObject>(&target->gameObject());
    for (const Ref<Collider2D>& c : found) {
        if (c && &c->gameObject() != &gameObject()) c->gameObject().SendMessage(message, Arg(dragged), false);
        // With dropIgnoreBottom only the first entry is looked at.
        if (dropIgnoreBottom) break;
    }
}

void SpriteDrag::SendHoverMessages() {
    const ColliderList found = TriggerTest();
    if (found.empty()) {
        // This goes out on every drag frame with nothing under the trigger, not just on leaving,
        // so receivers must bear repeats.
        gameObject().SendMessage(onHoverOutMethodName, {}, false);
        return;
    }
    SendToFound(onHoverMethodName, found);
    // Finding only its own collider means the sprite is over nothing else, so the out message is
    // sent as well, ahead of the hover message.
    if (found.size() == 1 && found[0] && &found[0]->gameObject() == &gameObject())
        gameObject().SendMessage(onHoverOutMethodName, {}, false);
    // The sprite's own object receives the whole list, while the found objects receive the dragged
    // object.
    gameObject().SendMessage(onHoverMethodName, Arg::Any(found), false);
}

void SpriteDrag::SendDropMessages() {
    const ColliderList found = TriggerTest();
    SendToFound(onDropMethodName, found);
    // This is sent even when nothing was found, so a receiver must expect an empty list.
    gameObject().SendMessage(onDropMethodName, Arg::Any(found), false);
}

// ---- release and the way home ----

void SpriteDrag::OnApplicationFocus(bool focused) {
    // The button may come up while the application is in the background, so losing focus ends the
    // drag as a release would.
    if (!focused && m_canDrag && m_isDragging && !m_isPauseDrag) Release();
}

void SpriteDrag::EndDragAndBackPosition() {
    // Release returns at once while paused, so the pause has to be lifted first. The target goes
    // home only if releaseAutoBack is set.
    if (m_isPauseDrag) ResumeFromPause();
    Release();
}

void SpriteDrag::EndDragAndBackPosition(Vec3 newPosition) {
    // The new home must be in place before Release starts the way back. The next pick-up
    // overwrites it.
    m_cachePosition = newPosition;
    EndDragAndBackPosition();
}

void SpriteDrag::Release() {
    if (m_isPauseDrag) return;
    m_isDown = false;
    if (!enabled() || !m_isDragging) return;
    // This is cleared before any callback, so a listener that ends the drag again finds nothing to
    // release.
    m_isDragging = false;
    Ref<SpriteDrag> self(this);
    if (Transform* target = Target()) {
        tween::Kill(*target);
        if (dragChangeScale != 0) tween::Scale(*target, m_cacheScale, kReleaseTime);
        if (dragChangeRotate != 0) tween::LocalRotate(*target, m_cacheRotation, kReleaseTime);
        if (releaseAutoBack) {
            BackPosition(backEffect, backDuring);
        } else {
            // Staying where it was dropped, the target gives back only the depth and the sorting
            // that Begin added.
            Vec3 p = target->position();
            target->SetPosition({p.x, p.y, p.z - dragOffsetZ});
            RestoreSorting();
        }
    }
    // The back effect may have destroyed the sprite with this drag: then nobody hears the drop.
    if (self && sendHoverEvent) SendDropMessages();
    OnEndDragAction(*this);
}

void SpriteDrag::ResumeFromPause() {
    // Enabling comes first because OnEnable clears m_isDragging. m_isDown stays false: the sprite
    // waits for a new press, which continues the same drag without a second Begin and so keeps the
    // cached home.
    SetEnabled(true);
    m_isPauseDrag = false;
    m_isDragging = true;
    m_canDrag = true;
}

// The target stays where it is, with its drag sorting and depth, until the drag is resumed or sent
// back.
void SpriteDrag::PauseDragState() {
    if (!m_isDragging || m_isPauseDrag) return;
    SetEnabled(false);
    m_isDown = false;
    m_isDragging = false;
    m_canDrag = false;
    m_isPauseDrag = true;
}

void SpriteDrag::ResumeDragState() {
    if (m_isPauseDrag) ResumeFromPause();
}

void SpriteDrag::BackPosition() { BackPosition(backEffect, backDuring); }

void SpriteDrag::TweenBackDone() {
    OnTweenBackAction(*this);
    // The list is moved out and cleared before it is called, so a listener that adds itself again
    // is heard at the next return, not this one.
    Callbacks<SpriteDrag&> once = std::move(OnTweenBackActionOnce);
    OnTweenBackActionOnce.Clear();
    once(*this);
}

// A world sprite has no canvas group to fade: every sprite renderer of the target fades from its
// own alpha, driven by one tween of the target.
void SpriteDrag::FadeOutRenderers(float during, std::function<void()> done) {
    Transform& target = *Target();
    struct Fading {
        std::vector<std::pair<Ref<SpriteRenderer>, float>> renderers;
        float level = 1;
    };
    // Both lambdas outlive this call and share the level and the starting alphas through this
    // pointer.
    auto fading = std::make_shared<Fading>();
    for (const Ref<SpriteRenderer>& r : target.gameObject().GetComponentsInChildren<SpriteRenderer>())
        fading->renderers.emplace_back(r, r->color().a);
    auto get = [fading] { return fading->level; };
    auto set = [fading](float level) {
        fading->level = level;
        for (auto& [renderer, alpha] : fading->renderers)
            if (SpriteRenderer* r = renderer.get()) {
                Color c = r->color();
                // A renderer that began at alpha 0.8 is at 0.4 when the level is 0.5, so parts
                // that were half transparent keep their proportion.
                c.a = alpha * level;
                r->SetColor(c);
            }
    };
    tween::To(&target, get, set, 0.0f, during).SetEase(tweenEase).OnComplete(std::move(done));
}

void SpriteDrag::BackPosition(DragBackEffect effect, float during) {
    if (m_isPauseDrag) ResumeFromPause();
    // Raised for every effect, even those that do not tween.
    OnTweenStartAction(*this);
    Transform* target = Target();
    if (!target) return;
    Ref<SpriteDrag> self(this);
    Ref<GameObject> targetObject(&target->gameObject());
    // Home after a tween: the drag polls again.
    auto home = [self](bool place) {
        SpriteDrag* drag = self.get();
        if (!drag) return;
        drag->SetEnabled(true);
        drag->m_canDrag = true;
        // TweenScale placed the target and restored its sorting before it started; only
        // TweenPosition leaves both to the end.
        if (place) {
            if (Transform* t = drag->Target()) t->SetPosition(drag->m_cachePosition);
            drag->RestoreSorting();
        }
        drag->TweenBackDone();
    };
    // Destruction is deferred to the end of the frame: the drag is still there for the back
    // callbacks after its object was destroyed.
    auto gone = [self, targetObject] {
        SpriteDrag* drag = self.get();
        Destroy(targetObject);
        if (drag) drag->TweenBackDone();
    };
    // Disabling stops Update, so the sprite cannot be picked up again on its way.
    const auto tweenStarted = [this] {
        SetEnabled(false);
        m_canDrag = false;
    };
    switch (effect) {
        case DragBackEffect::TweenPosition: {
            tweenStarted();
            // The flight keeps the drag depth and sorting, so the target stays in front until
            // home(true) puts it at the cached position.
            const Vec3 home3{m_cachePosition.x, m_cachePosition.y, target->position().z};
            tween::LocalRotate(*target, m_cacheRotation, during).SetEase(tweenEase);
            tween::Scale(*target, m_cacheScale, during).SetEase(tweenEase);
            tween::Move(*target, home3, during).SetEase(tweenEase).OnComplete([home] { home(true); });
            break;
        }
        case DragBackEffect::TweenScale:
            tweenStarted();
            // The target vanishes from the drop point and grows again at home, so position,
            // rotation and sorting are set before the tween.
            RestoreSorting();
            target->SetPosition(m_cachePosition);
            target->SetLocalScale({0, 0, 0});
            target->SetLocalEulerAngles(m_cacheRotation);
            tween::Scale(*target, m_cacheScale, during).SetEase(tweenEase).OnComplete([home] { home(false); });
            break;
        case DragBackEffect::ScaleDestroy:
            tweenStarted();
            tween::Scale(*target, Vec3{0, 0, 0}, during).SetEase(tweenEase).OnComplete(gone);
            break;
        case DragBackEffect::FadeOutDestroy:
            tweenStarted();
            FadeOutRenderers(during, gone);
            break;
        case DragBackEffect::Destroy:
            // There is no tween here, so TweenBackDone is not called and the back listeners hear
            // nothing.
            Destroy(targetObject);
            break;
        case DragBackEffect::None:
        case DragBackEffect::Immediately:
        default:
            // None and Immediately act alike: the whole cached pose returns at once, again without
            // TweenBackDone.
            RestoreSorting();
            target->SetPosition(m_cachePosition);
            target->SetLocalEulerAngles(m_cacheRotation);
            target->SetLocalScale(m_cacheScale);
            break;
    }
}
