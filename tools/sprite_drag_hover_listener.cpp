/*
 * Sorts the drag's hover and drop messages into designer events by comparing the colliders found
 * with a list of specified targets. Awake finds the drag and pairs targets with indicators, and
 * Start then hooks the pick-up, which shows the indicators. While the sprite is carried,
 * _hoveringCollider remembers the last target, so that entering, staying and leaving can be told
 * apart. A drop clears that memory and hides the indicators.
 */
#include "tools/sprite_drag_hover_listener.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/data/codec.h"
#include "tools/sprite_tool_support.h"

using namespace engine;

void SpriteDragHoverListener::HoveCallBack::Bind(RecordBinder<HoveCallBack>& b) {
    b.field("OnHoverInEvent", &HoveCallBack::OnHoverInEvent)
        .field("OnHoverOutEvent", &HoveCallBack::OnHoverOutEvent)
        .field("OnPickEvent", &HoveCallBack::OnPickEvent)
        .field("OnDropEvent", &HoveCallBack::OnDropEvent)
        .field("OnHoverEnterEvent", &HoveCallBack::OnHoverEnterEvent)
        .field("OnHoverExitEvent", &HoveCallBack::OnHoverExitEvent)
        .field("OnDropInEvent", &HoveCallBack::OnDropInEvent)
        .field("OnDropOutEvent", &HoveCallBack::OnDropOutEvent);
}

void SpriteDragHoverListener::Bind(ClassBinder<SpriteDragHoverListener>& c) {
    using Self = SpriteDragHoverListener;
    // OnHover and OnDrop are each bound twice under one name, and the casts pick the overload. The
    // versions taking a single object do nothing unless a subclass overrides them.
    c.field("callBack", &Self::callBack)
        .field("specifiedTargets", &Self::specifiedTargets)
        .field("specifiedTargetIndicators", &Self::specifiedTargetIndicators)
        .operation("OnHover", static_cast<void (Self::*)(const ColliderList&)>(&Self::OnHover))
        .operation("OnHover", static_cast<void (Self::*)(Ref<GameObject>)>(&Self::OnHover))
        .operation("OnHoverOut", &Self::OnHoverOut)
        .operation("OnDrop", static_cast<void (Self::*)(const ColliderList&)>(&Self::OnDrop))
        .operation("OnDrop", static_cast<void (Self::*)(Ref<GameObject>)>(&Self::OnDrop))
        .operation("RemoveSpecifiedTarget",
                   static_cast<void (Self::*)(const Ref<GameObject>&, bool)>(&Self::RemoveSpecifiedTarget))
        .operation("HideTargetIndicator", static_cast<void (Self::*)(const Ref<GameObject>&)>(&Self::HideTargetIndicator))
        .operation("BackPosition", &Self::BackPosition)
        .operation("StopDragState", &Self::StopDragState);
}

void SpriteDragHoverListener::Awake() {
    dragger = GetComponent<SpriteDrag>();
    // Pairing goes by position, so unequal lists give no pairs at all: with 3 targets and 2
    // indicators, none of the targets gets one.
    if (specifiedTargets.size() == specifiedTargetIndicators.size())
        for (size_t i = 0; i < specifiedTargets.size(); ++i)
            _specifiedTargetsIndicator.emplace_back(specifiedTargets[i], specifiedTargetIndicators[i]);
    totalSpecifiedTargetCount += static_cast<int>(specifiedTargets.size());
}

void SpriteDragHoverListener::Start() {
    // This relies on Awake having set dragger. OnPick is virtual, so a subclass override is the
    // one called.
    if (SpriteDrag* drag = dragger.get()) drag->OnBeginDragAction.Add(this, &SpriteDragHoverListener::OnPick);
}

Ref<GameObject> SpriteDragHoverListener::Dragged() const {
    if (SpriteDrag* drag = dragger.get()) return Ref<GameObject>(&drag->gameObject());
    return Ref<GameObject>(&gameObject());
}

// ---- targets ----

bool SpriteDragHoverListener::IsSpecifiedTarget(const Collider2D* collider) const {
    if (!collider) return false;
    return std::any_of(specifiedTargets.begin(), specifiedTargets.end(),
                       [collider](const Ref<Collider2D>& t) { return t.get() == collider; });
}

Ref<Collider2D> SpriteDragHoverListener::FirstTarget(const ColliderList& found) const {
    // The order of the found list decides, not the order of the specified targets.
    for (const Ref<Collider2D>& c : found)
        if (IsSpecifiedTarget(c.get())) return c;
    return {};
}

Ref<Transform> SpriteDragHoverListener::IndicatorOf(const Collider2D* target) const {
    for (const auto& [collider, indicator] : _specifiedTargetsIndicator)
        if (collider.get() == target) return indicator;
    return {};
}

void SpriteDragHoverListener::ForgetIndicator(const Collider2D* target) {
    std::erase_if(_specifiedTargetsIndicator, [target](const auto& entry) { return entry.first.get() == target; });
}

void SpriteDragHoverListener::AddSpecifiedTarget(const Ref<Collider2D>& target, const Ref<Transform>& indicator) {
    if (!target) return;
    specifiedTargets.push_back(target);
    ++totalSpecifiedTargetCount;
    // An old pair is dropped first, so a collider keeps a single indicator. Adding a target again
    // without an indicator leaves its earlier pair in place.
    if (indicator) {
        ForgetIndicator(target.get());
        _specifiedTargetsIndicator.emplace_back(target, indicator);
    }
}

void SpriteDragHoverListener::RemoveSpecifiedTarget(const Ref<Collider2D>& target, bool destory) {
    if (!target) return;
    const auto it = std::find(specifiedTargets.begin(), specifiedTargets.end(), target);
    // One entry is erased per call, and an unlisted target leaves the count alone. The indicator
    // is forgotten and the object destroyed, if asked, in both cases.
    if (it != specifiedTargets.end()) {
        specifiedTargets.erase(it);
        ++removedSpecifiedTargetCount;
    }
    ForgetIndicator(target.get());
    if (destory) Destroy(&target->gameObject());
}

void SpriteDragHoverListener::RemoveSpecifiedTarget(const Ref<GameObject>& obj, bool destory) {
    if (obj) RemoveSpecifiedTarget(obj->GetComponent<Collider2D>(), destory);
}

int SpriteDragHoverListener::targetCount() const {
    // A listed collider that is gone tests false but stays in the list, so this can be less than
    // the list's size: 3 entries with 1 destroyed give 2.
    return static_cast<int>(std::count_if(specifiedTargets.begin(), specifiedTargets.end(),
                                          [](const Ref<Collider2D>& t) { return static_cast<bool>(t); }));
}

void SpriteDragHoverListener::SetIndicatorVisiable(bool visible) {
    // This goes through the target list rather than the pairs, so indicators of targets that no
    // longer exist are left as they are.
    for (const Ref<Collider2D>& target : specifiedTargets)
        if (target) spritetools::SetShown(IndicatorOf(target.get()), visible);
}

void SpriteDragHoverListener::HideTargetIndicator(const Ref<Collider2D>& target) {
    if (target) spritetools::SetShown(IndicatorOf(target.get()), false);
}

void SpriteDragHoverListener::HideTargetIndicator(const Ref<GameObject>& obj) {
    if (obj) HideTargetIndicator(obj->GetComponent<Collider2D>());
}

void SpriteDragHoverListener::BackPosition() {
    if (SpriteDrag* drag = dragger.get()) drag->EndDragAndBackPosition();
}

// ---- the drag's messages ----

void SpriteDragHoverListener::OnPick(SpriteDrag&) {
    callBack.OnPickEvent.Invoke(Dragged());
    SetIndicatorVisiable(true);
}

void SpriteDragHoverListener::OnHover(const ColliderList& found) { OnTouchMove(found); }

void SpriteDragHoverListener::OnTouchMove(const ColliderList& found) {
    const Ref<Collider2D> target = FirstTarget(found);
    // Colliders that are not specified targets raise nothing and leave the remembered target as it
    // was.
    if (!target) return;
    const Ref<GameObject> targetObject(&target->gameObject());
    // The first message over target A raises the enter event, and each further one over A raises
    // the hover-in event until OnHoverOut or OnDrop clears the memory.
    if (_hoveringCollider == target) {
        callBack.OnHoverInEvent.Invoke(Dragged(), targetObject);
        return;
    }
    _hoveringCollider = target;
    callBack.OnHoverEnterEvent.Invoke(Dragged(), targetObject);
}

void SpriteDragHoverListener::OnHoverOut() {
    // The local copy keeps the target for the event while the member is cleared first. The first
    // message after leaving a target raises the exit event; the next ones, with nothing
    // remembered, raise the hover-out event.
    if (const Ref<Collider2D> was = _hoveringCollider) {
        _hoveringCollider = {};
        callBack.OnHoverExitEvent.Invoke(Dragged(), Ref<GameObject>(&was->gameObject()));
        return;
    }
    callBack.OnHoverOutEvent.Invoke(Dragged());
}

void SpriteDragHoverListener::OnDrop(const ColliderList& found) {
    // Cleared so that the next drag starts with an enter event even over the same target.
    _hoveringCollider = {};
    callBack.OnDropEvent.Invoke(Dragged());
    SetIndicatorVisiable(false);
    if (const Ref<Collider2D> target = FirstTarget(found))
        callBack.OnDropInEvent.Invoke(Dragged(), Ref<GameObject>(&target->gameObject()));
    // This tests for no collider at all, not for no target. Over a target, the drop and drop-in
    // events are raised; over other colliders only, just the drop event; over nothing, the drop
    // and drop-out events.
    if (found.empty()) callBack.OnDropOutEvent.Invoke(Dragged());
}
