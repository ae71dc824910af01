#include "tools/ui_drag.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/physics/physics2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

// ---- DragValidCheckList ----

bool DragValidCheckList::Ask(PointerEventData* eventData) {
    bool answer = true;
    ForEachLive([&](const DragValidCheck& check) {
        answer = false;  // stays when the check throws
        answer = check(eventData);
    });
    return answer;
}

// ---- UGUIDrag ----

void UGUIDrag::Bind(ClassBinder<UGUIDrag>& c) {
    c.field("dragTarget", &UGUIDrag::dragTarget)
        .field("rayCastCamera", &UGUIDrag::rayCastCamera)
        .field("rayCastMask", &UGUIDrag::rayCastMask)
        .field("raycastDepth", &UGUIDrag::raycastDepth)
        .field("isDragOriginPoint", &UGUIDrag::isDragOriginPoint)
        .field("dragOffset", &UGUIDrag::dragOffset)
        .field("dragOffsetZ", &UGUIDrag::dragOffsetZ)
        .field("dragChangeScale", &UGUIDrag::dragChangeScale)
        .field("dragChangeRotate", &UGUIDrag::dragChangeRotate)
        .field("dragingParentNode", &UGUIDrag::dragingParentNode)
        .field("dragingParent", &UGUIDrag::dragingParent)
        .field("dragOnPointerDown", &UGUIDrag::dragOnPointerDown)
        .field("triggerPos", &UGUIDrag::triggerPos)
        .field("triggerType", &UGUIDrag::triggerType)
        .field("triggerRadius", &UGUIDrag::triggerRadius)
        .field("triggerRange", &UGUIDrag::triggerRange)
        .field("sendHoverEvent", &UGUIDrag::sendHoverEvent)
        .field("onHoverMethodName", &UGUIDrag::onHoverMethodName)
        .field("onHoverOutMethodName", &UGUIDrag::onHoverOutMethodName)
        .field("onDropMethodName", &UGUIDrag::onDropMethodName)
        .field("releaseAutoBack", &UGUIDrag::releaseAutoBack)
        .field("backEffect", &UGUIDrag::backEffect)
        .field("backDuring", &UGUIDrag::backDuring)
        .field("tweenEase", &UGUIDrag::tweenEase)
        .property("canDrag", &UGUIDrag::canDrag, &UGUIDrag::SetCanDrag)
        .operation("BackPosition", static_cast<void (UGUIDrag::*)()>(&UGUIDrag::BackPosition))
        .operation("SetDefaultPosition", &UGUIDrag::SetDefaultPosition)
        .operation("SetDefaultRotation", &UGUIDrag::SetDefaultRotation)
        .operation("SetDefaultScale", &UGUIDrag::SetDefaultScale)
        .operation("SetDefaultIndex", &UGUIDrag::SetDefaultIndex);
}

void UGUIDrag::Start() {
    if (!dragTarget) dragTarget = Ref<RectTransform>(transform().AsRect());
    if (RectTransform* element = Element()) {
        m_defaultScale = element->localScale();
        m_defaultRotation = element->localEulerAngles();
        m_defaultPosition = element->localPosition();
        m_defaultIndex = element->GetSiblingIndex();
        // Until the first pick-up, a return goes to where the element started.
        m_cachePosition = m_defaultPosition;
        m_cacheScale = m_defaultScale;
        m_cacheRotation = m_defaultRotation;
        m_cacheIndex = m_defaultIndex;
        m_parent = Ref<Transform>(element->parent());
        if (!triggerPos) triggerPos = Ref<Transform>(element);
    }
    if (!rayCastCamera) rayCastCamera = Camera::main();
    if (!dragingParentNode && !dragingParent.empty())
        if (Ref<GameObject> layer = GameObject::Find(dragingParent)) dragingParentNode = Ref<Transform>(&layer->transform());
}

void UGUIDrag::OnEnable() {
    m_isDown = false;
    m_isDragging = false;
}

void UGUIDrag::OnDisable() {
    m_isDown = false;
    m_isDragging = false;
}

void UGUIDrag::SetCanDrag(bool value) {
    m_canDrag = value;
    if (!value) {
        m_isDown = false;
        m_isDragging = false;
    }
}

Vec3 UGUIDrag::orginToTriggerOffset() const {
    RectTransform* element = Element();
    Transform* trigger = triggerPos.get();
    if (!element || !trigger) return {};
    return element->position() - trigger->position();
}

void UGUIDrag::SetDefaultPosition() {
    if (RectTransform* e = Element()) e->SetLocalPosition(m_defaultPosition);
}
void UGUIDrag::SetDefaultRotation() {
    if (RectTransform* e = Element()) e->SetLocalEulerAngles(m_defaultRotation);
}
void UGUIDrag::SetDefaultScale() {
    if (RectTransform* e = Element()) e->SetLocalScale(m_defaultScale);
}
void UGUIDrag::SetDefaultIndex() {
    if (RectTransform* e = Element()) e->SetSiblingIndex(m_defaultIndex);
}

std::optional<Vec3> UGUIDrag::PointerWorldPoint(const RectTransform& element, Vec2 screen) const {
    return RectTransformUtility::ScreenPointToWorldPointInRectangle(element, screen, rayCastCamera.get());
}

// ---- press, pick-up, move ----

void UGUIDrag::OnPointerDown(PointerEventData& eventData) {
    if (m_isBacking || !dragOnPointerDown) return;
    if (DragValidCheckEvent.any() && !DragValidCheckEvent.Ask(&eventData)) {
        m_dragValid = false;
        return;
    }
    m_dragValid = true;
    PickUp(&eventData);
    eventData.dragging = true;  // drag moves from now on, without the drag threshold
    DragMove(&eventData);
}

void UGUIDrag::OnBeginDrag(PointerEventData& eventData) { PickUp(&eventData); }

void UGUIDrag::PickUp(PointerEventData* eventData) {
    if (m_isBacking) return;
    if (!dragOnPointerDown) m_dragValid = true;
    if (!isActiveAndEnabled() || m_isDown || !m_canDrag || !m_dragValid) return;
    if (DragValidCheckEvent.any() && !DragValidCheckEvent.Ask(eventData)) return;
    if (!Element()) return;

    OnPrevBeginDragAction(*this, eventData);
    RectTransform* element = Element();
    if (!element) return;
    m_isDown = true;
    m_dragMoveDamp = 0.3f;
    tween::Kill(*element);

    m_cachePosition = element->localPosition();
    m_cacheScale = element->localScale();
    m_cacheRotation = element->localEulerAngles();
    m_cacheIndex = element->GetSiblingIndex();

    if (dragChangeScale != 0) tween::Scale(*element, m_cacheScale * dragChangeScale, 0.4f);
    if (dragChangeRotate != 0) tween::LocalRotate(*element, m_cacheRotation + Vec3{0, 0, dragChangeRotate}, 0.4f);

    Vec3 p = element->position();
    element->SetPosition({p.x, p.y, p.z + dragOffsetZ});
    if (eventData)
        if (auto point = PointerWorldPoint(*element, eventData->position))
            m_touchDownTargetOffset = element->position() - *point;

    m_parent = Ref<Transform>(element->parent());
    if (Transform* layer = dragingParentNode.get()) element->SetParent(layer, true);
    OnBeginDragAction(*this, eventData);
}

void UGUIDrag::OnDrag(PointerEventData& eventData) { DragMove(&eventData); }

void UGUIDrag::MoveToDragLayer(RectTransform& element) {
    Transform* parent = element.parent();
    if (Transform* node = dragingParentNode.get()) {
        if (node != parent) element.SetParent(node, true);
        return;
    }
    if (dragingParent.empty() || (parent && parent->name() == dragingParent)) return;
    if (Ref<GameObject> layer = GameObject::Find(dragingParent)) element.SetParent(&layer->transform(), true);
}

void UGUIDrag::DragMove(PointerEventData* eventData) {
    if (!isActiveAndEnabled() || !m_canDrag || !m_isDown) return;
    RectTransform* element = Element();
    if (!element) return;
    MoveToDragLayer(*element);
    if (eventData && eventData->dragging) {
        if (MoveValidCheckEvent.any() && !MoveValidCheckEvent.Ask(eventData)) return;
        if (!(element = Element())) return;
        m_isDragging = true;
        if (auto point = PointerWorldPoint(*element, eventData->position)) {
            Vec3 target = *point;
            if (!isDragOriginPoint) target += m_touchDownTargetOffset;
            m_worldPos = target + Vec3{dragOffset.x, dragOffset.y, 0} * 0.01f;
        }
        if (sendHoverEvent) SendHoverMessages();
    }
    OnDragAction(*this, eventData);
}

void UGUIDrag::Update() {
    if (!m_canDrag || !m_isDragging) return;
    RectTransform* element = Element();
    if (!element) return;
    if (m_dragMoveDamp < 1) m_dragMoveDamp += 0.01f;
    Vec3 now = Vec3::Lerp(element->position(), m_worldPos, Clamp01(m_dragMoveDamp));
    element->SetPosition(now);
    if (Vec2::Distance(now.xy(), m_worldPos.xy()) > 0.001f) OnDragTargetMoveAction(*this);
}

// ---- hover and drop ----

std::optional<ColliderList> UGUIDrag::OverlapTest() const {
    Transform* trigger = triggerPos.get();
    if (!trigger) return ColliderList{};
    Vec2 centre = trigger->position().xy();
    switch (triggerType) {
        case TriggerType::Point:
            return Physics2D::OverlapPointAll(centre, rayCastMask, -raycastDepth, raycastDepth);
        case TriggerType::Circle:
            return Physics2D::OverlapCircleAll(centre, triggerRadius, rayCastMask, -raycastDepth, raycastDepth);
        case TriggerType::Range:
            return Physics2D::OverlapBoxAll(centre, triggerRange * 2.0f, trigger->eulerAngles().z, rayCastMask,
                                            -raycastDepth, raycastDepth);
    }
    return std::nullopt;
}

void UGUIDrag::SendFoundMessages(const std::string& name, const ColliderList& found) {
    Ref<GameObject> own(&gameObject());
    Ref<GameObject> element;
    if (RectTransform* e = Element()) element = Ref<GameObject>(&e->gameObject());
    for (const Ref<Collider2D>& c : found) {
        if (!c || &c->gameObject() == own.get()) continue;
        c->gameObject().SendMessage(name, Arg(element), false);
    }
    if (own) own->SendMessage(name, Arg::Any(found), false);
}

void UGUIDrag::SendHoverMessages() {
    std::optional<ColliderList> found = OverlapTest();
    if (found && !found->empty()) SendFoundMessages(onHoverMethodName, *found);
    else gameObject().SendMessage(onHoverOutMethodName, {}, false);
}

void UGUIDrag::SendDropMessages() {
    std::optional<ColliderList> found = OverlapTest();
    if (found && !found->empty()) SendFoundMessages(onDropMethodName, *found);
}

// ---- release and return ----

void UGUIDrag::OnPointerUp(PointerEventData& eventData) { Release(&eventData); }

void UGUIDrag::OnEndDrag(PointerEventData& eventData) { Release(&eventData); }

void UGUIDrag::OnApplicationFocus(bool focused) {
    if (!focused && m_canDrag && m_isDragging) Release(nullptr);
}

void UGUIDrag::Release(PointerEventData* eventData) {
    if (!isActiveAndEnabled() || !m_canDrag || !m_isDown) return;
    m_dragValid = false;
    m_isDown = false;
    m_isDragging = false;
    RectTransform* element = Element();
    if (!element) return;
    tween::Kill(*element);
    if (dragChangeScale != 0) tween::Scale(*element, m_cacheScale, 0.25f);
    if (dragChangeRotate != 0) tween::LocalRotate(*element, m_cacheRotation, 0.25f);
    if (sendHoverEvent) SendDropMessages();
    if (!releaseAutoBack) {
        if ((element = Element())) {  // a drop handler may have taken it away
            Vec3 p = element->position();
            element->SetPosition({p.x, p.y, p.z - dragOffsetZ});
            ReturnToParent(*element, true);
            element->SetSiblingIndex(m_cacheIndex);
        }
        OnEndDragAction(*this, eventData);
        return;
    }
    m_isBacking = true;
    BackPosition(backEffect, backDuring);
}

void UGUIDrag::ReturnToParent(RectTransform& element, bool worldPositionStays) {
    // A parent that went away keeps the element where it is rather than at the scene's top.
    if (Transform* parent = m_parent.get(); parent && parent != element.parent())
        element.SetParent(parent, worldPositionStays);
}

void UGUIDrag::BackPosition() { BackPosition(backEffect, backDuring); }

void UGUIDrag::Finish() {
    OnTweenOverAction(*this);
    Callbacks<UGUIDrag&> once = std::move(OnTweenOverActionOnce);
    OnTweenOverActionOnce.Clear();
    once(*this);
}

void UGUIDrag::BackPosition(DragBackEffect effect, float during) {
    m_isBacking = true;
    m_isDown = false;
    m_isDragging = false;
    OnTweenStartAction(*this);
    OnEndDragAction(*this, nullptr);
    RectTransform* element = Element();
    if (!element) {
        m_isBacking = false;
        return;
    }
    Ref<UGUIDrag> self(this);
    Ref<GameObject> elementObject(&element->gameObject());
    // The end of a tweened return (bound to this drag); the handlers of the finish may take the
    // drag away.
    auto home = [this] {
        if (RectTransform* e = Element()) e->SetSiblingIndex(m_cacheIndex);
        Finish();
        m_isBacking = false;  // destruction is deferred: still in memory in this frame
    };
    // Destruction is deferred to the end of the frame: whatever still runs in this frame's event
    // handlers finds the element reading as none, not freed.
    auto gone = [self, elementObject] {
        if (UGUIDrag* drag = self.get()) drag->Finish();
        Destroy(elementObject);
    };
    switch (effect) {
        case DragBackEffect::TweenPosition:
            ReturnToParent(*element, true);
            tween::LocalRotate(*element, m_cacheRotation, during).SetEase(tweenEase);
            tween::Scale(*element, m_cacheScale, during).SetEase(tweenEase);
            tween::LocalMove(*element, m_cachePosition, during).SetEase(tweenEase).OnComplete(this, home);
            break;
        case DragBackEffect::TweenScale:
            ReturnToParent(*element, false);
            element->SetLocalPosition(m_cachePosition);
            element->SetLocalEulerAngles(m_cacheRotation);
            element->SetLocalScale({0, 0, 0});
            tween::Scale(*element, m_cacheScale, during).SetEase(tweenEase).OnComplete(this, home);
            break;
        case DragBackEffect::ScaleDestroy:
            tween::Scale(*element, Vec3{0, 0, 0}, during).SetEase(tweenEase).OnComplete(gone);
            break;
        case DragBackEffect::FadeOutDestroy: {
            Ref<CanvasGroup> group = element->gameObject().AddComponent<CanvasGroup>();
            group->blocksRaycasts = false;
            tween::Fade(*group, 0, during).SetEase(tweenEase).OnComplete(gone);
            break;
        }
        case DragBackEffect::Destroy:
            gone();
            break;
        case DragBackEffect::None:
        case DragBackEffect::Immediately:
        default:
            ReturnToParent(*element, false);
            element->SetLocalPosition(m_cachePosition);
            element->SetLocalScale(m_cacheScale);
            element->SetLocalEulerAngles(m_cacheRotation);
            element->SetSiblingIndex(m_cacheIndex);
            Finish();
            m_isBacking = false;
            break;
    }
}
