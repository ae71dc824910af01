/*
 * Keeps the list of colliders a dragged tool may hit, and turns the drag's hover messages into
 * events about them. The targets are switched on when a drag begins and off when it ends. In
 * between, a hover stores the target it found and then raises the event, so a listener can ask for
 * that target and remove or park it. Removing and parking share one countdown, which runs the
 * caller's callback when it reaches zero.
 */
#include "tools/collision_trigger_tool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {
constexpr const char* kArrow = "Arrow";
}

// The two hover operations carry the names that Start hands to the drag, so a rename has to change
// both places.
void CollisionTriggerTool::Bind(ClassBinder<CollisionTriggerTool>& c) {
    c.field("sendHoverEvtOnce", &CollisionTriggerTool::sendHoverEvtOnce)
        .field("colliders", &CollisionTriggerTool::colliders)
        .field("collidersContainer", &CollisionTriggerTool::collidersContainer)
        .field("dragingParticle", &CollisionTriggerTool::dragingParticle)
        .field("hoverParticle", &CollisionTriggerTool::hoverParticle)
        .field("m_onHoverCollisions", &CollisionTriggerTool::m_onHoverCollisions)
        .field("m_onHoverOutCollisions", &CollisionTriggerTool::m_onHoverOutCollisions)
        .operation("OnToolHover", &CollisionTriggerTool::OnToolHover)
        .operation("OnToolHoverOut", &CollisionTriggerTool::OnToolHoverOut)
        .operation("ResetTempRemoveTarget", &CollisionTriggerTool::ResetTempRemoveTarget)
        .operation("ClearAllTargets", &CollisionTriggerTool::ClearAllTargets);
}

// Colliders under the container replace the designer's list rather than add to it. If the public
// list ends up empty, targets added earlier stay, with the counts AddCollider gave them.
void CollisionTriggerTool::Start() {
    BaseTool::Start();
    if (UGUIDrag* drag = m_drag.get()) {
        drag->sendHoverEvent = true;
        drag->onHoverMethodName = "OnToolHover";
        drag->onHoverOutMethodName = "OnToolHoverOut";
    }
    if (Transform* container = collidersContainer.get()) colliders = container->gameObject().GetComponentsInChildren<Collider2D>();
    if (!colliders.empty()) {
        for (const Ref<Collider2D>& c : colliders)
            if (c) c->SetEnabled(false);
        targetColliderCount = totalColliderCount = static_cast<int>(colliders.size());
        m_colliders = colliders;
    } else if (!m_colliders.empty()) {
        colliders = m_colliders;
    }
}

// Compares by identity. The null check comes first, so an empty entry in the list cannot match an
// empty argument.
bool CollisionTriggerTool::IsTarget(const Collider2D* collider) const {
    return collider && std::any_of(m_colliders.begin(), m_colliders.end(),
                                   [collider](const Ref<Collider2D>& c) { return c.get() == collider; });
}

void CollisionTriggerTool::SwitchTargets(bool on) {
    for (const Ref<Collider2D>& c : m_colliders)
        if (c) c->SetEnabled(on);
}

// ---- drag ----

void CollisionTriggerTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    SwitchTargets(true);
    if (dragingParticle) dragingParticle->Play();
    // With sendHoverEvtOnce the limit holds for one drag: the first hit raises the count to 1, and
    // later hovers return early until this reset.
    m_sendCount = 0;
}

void CollisionTriggerTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    SwitchTargets(false);
    if (dragingParticle) dragingParticle->Stop();
    if (hoverParticle && hoverParticle->isPlaying()) hoverParticle->Stop();
}

// keepStatus leaves the colliders as they are, but the hover count starts afresh either way.
void CollisionTriggerTool::ResetStatus() {
    if (!keepStatus) SwitchTargets(false);
    m_sendCount = 0;
}

void CollisionTriggerTool::OnToolHover(const ColliderList& found) {
    if ((sendHoverEvtOnce && m_sendCount > 0) || m_colliders.empty()) return;
    auto first = std::find_if(found.begin(), found.end(), [this](const Ref<Collider2D>& c) { return IsTarget(c.get()); });
    if (first == found.end()) return;
    // Set before the event, because listeners read currentCollider to learn which target was hit.
    m_currentCollider = *first;
    if (hoverParticle && !hoverParticle->isPlaying()) hoverParticle->Play();
    ++m_sendCount;
    m_onHoverCollisions.Invoke();
}

// The current target stays set, so work that follows after the tool has moved off can still find
// it.
void CollisionTriggerTool::OnToolHoverOut() {
    m_onHoverOutCollisions.Invoke();
    if (hoverParticle) hoverParticle->Stop();
}

// ---- targets ----

Ref<Transform> CollisionTriggerTool::ArrowOf(const Collider2D& collider) {
    return Ref<Transform>(collider.transform().Find(kArrow));
}

void CollisionTriggerTool::RemoveTip(const Ref<Transform>& tip) {
    // Without this return, a missing arrow would match and erase the empty entries of the tip
    // list.
    if (!tip) return;
    std::erase_if(m_draggingTips, [&](const Ref<Transform>& t) { return t.get() == tip.get(); });
}

// With three targets the count goes 3, 2, 1, 0, and only the callback passed with the third
// removal runs.
void CollisionTriggerTool::CountDown(const Callback& callback) {
    --targetColliderCount;
    if (callback && targetColliderCount == 0) callback();
}

// The public lists are copied from the run-time ones, because Start reads colliders: a target
// added before Start is counted there by assignment, not twice.
void CollisionTriggerTool::AddCollider(const Ref<Collider2D>& collider, const Ref<GameObject>& indicator) {
    m_colliders.push_back(collider);
    colliders = m_colliders;
    ++targetColliderCount;
    ++totalColliderCount;
    if (indicator) {
        m_draggingTips.emplace_back(&indicator->transform());
        draggingTips = m_draggingTips;
    }
}

void CollisionTriggerTool::RemoveCurrentCollider(const Callback& callback, bool destory) {
    if (!m_currentCollider) return;
    // Copied and cleared first, so the callback finds no current target and a second call does
    // nothing until the next hover.
    Ref<Collider2D> current = m_currentCollider;
    m_currentCollider = nullptr;
    RemoveTargetCollider(current, callback, destory);
}

// Only a real target counts down: a collider that is not (or no longer) a target leaves the count
// alone, so removing one twice cannot finish the step early.
void CollisionTriggerTool::RemoveTargetCollider(const Ref<Collider2D>& collider, const Callback& callback,
                                                bool destory) {
    Collider2D* c = collider.get();
    if (!IsTarget(c)) return;
    std::erase_if(m_colliders, [c](const Ref<Collider2D>& t) { return t.get() == c; });
    // The arrow is looked up while the target still exists, so this comes before Destroy. The
    // total is not lowered, which keeps progress divided by it from jumping.
    RemoveTip(ArrowOf(*c));
    if (destory) Destroy(&c->gameObject());
    CountDown(callback);
}

void CollisionTriggerTool::TempRemoveCurrentCollider(const Callback& callback) {
    if (!m_currentCollider) return;
    Ref<Collider2D> current = m_currentCollider;
    m_currentCollider = nullptr;
    TempRemoveTargetCollider(current, callback);
}

// Parking, too, takes only a real target, so the parked list never holds strangers or doubles.
void CollisionTriggerTool::TempRemoveTargetCollider(const Ref<Collider2D>& collider, const Callback& callback) {
    Collider2D* c = collider.get();
    if (!IsTarget(c)) return;
    // Stored before the erase, since a caller may pass a reference into targets(), which the erase
    // would change.
    m_TempRemoveColliders.push_back(collider);
    std::erase_if(m_colliders, [c](const Ref<Collider2D>& t) { return t.get() == c; });
    if (Ref<Transform> arrow = ArrowOf(*c)) {
        RemoveTip(arrow);
        m_TempRemoveDragTips.push_back(arrow);
    }
    CountDown(callback);
}

// Parked targets and arrows are appended, so their order can differ from the one before parking.
void CollisionTriggerTool::ResetTempRemoveTarget() {
    m_colliders.insert(m_colliders.end(), m_TempRemoveColliders.begin(), m_TempRemoveColliders.end());
    m_TempRemoveColliders.clear();
    m_draggingTips.insert(m_draggingTips.end(), m_TempRemoveDragTips.begin(), m_TempRemoveDragTips.end());
    m_TempRemoveDragTips.clear();
    targetColliderCount = totalColliderCount;
}

// The counts are set directly, so no callback runs. A current target that is still set no longer
// passes IsTarget, and removing it does nothing.
void CollisionTriggerTool::ClearAllTargets() {
    colliders.clear();
    targetColliderCount = totalColliderCount = 0;
    m_colliders.clear();
    m_draggingTips.clear();
}
