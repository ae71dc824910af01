/*
 * Switches a set of target colliders on for the length of a drag and raises an event when the
 * carried tool is over one of them. Start hooks the begin and end of the drag, points its hover
 * message at OnToolHover and copies the designer lists. OnToolHover then matches the colliders it
 * is given against those copies.
 */
#include "tools/sprite_drag_collistion_tool.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "tools/sprite_tool_support.h"

using namespace engine;

void SpriteDragCollistionTool::Bind(ClassBinder<SpriteDragCollistionTool>& c) {
    c.field("sendHoverEvtOnce", &SpriteDragCollistionTool::sendHoverEvtOnce)
        .field("dragHideTip", &SpriteDragCollistionTool::dragHideTip)
        .field("draggingTips", &SpriteDragCollistionTool::draggingTips)
        .field("colliders", &SpriteDragCollistionTool::colliders)
        .field("m_onHoverCollisions", &SpriteDragCollistionTool::m_onHoverCollisions)
        .operation("OnToolHover", &SpriteDragCollistionTool::OnToolHover);
}

void SpriteDragCollistionTool::Start() {
    m_drager = GetComponent<SpriteDrag>();
    if (SpriteDrag* drag = m_drager.get()) {
        drag->sendHoverEvent = true;
        drag->onHoverMethodName = "OnToolHover";
        drag->OnBeginDragAction.Add(this, &SpriteDragCollistionTool::OnDragToolBegin);
        drag->OnEndDragAction.Add(this, &SpriteDragCollistionTool::OnDragToolEnd);
    }
    // The copies come before SwitchTargets, which walks _colliders and would find nothing to
    // switch off. Later edits of the designer lists have no effect.
    _colliders = colliders;
    _draggingTips = draggingTips;
    SwitchTargets(false);
}

void SpriteDragCollistionTool::SwitchTargets(bool on) {
    for (const Ref<Collider2D>& target : _colliders)
        if (target) target->SetEnabled(on);
}

void SpriteDragCollistionTool::ShowTips(bool shown) {
    for (const Ref<Transform>& tip : _draggingTips) spritetools::SetShown(tip, shown);
}

void SpriteDragCollistionTool::OnDragToolBegin(SpriteDrag&) {
    ShowTips(true);
    spritetools::SetShown(dragHideTip, false);
    SwitchTargets(true);
}

void SpriteDragCollistionTool::OnDragToolEnd(SpriteDrag&) {
    ShowTips(false);
    SwitchTargets(false);
}

bool SpriteDragCollistionTool::IsTarget(const Collider2D& collider) const {
    for (const Ref<Collider2D>& target : _colliders)
        if (target.get() == &collider) return true;
    return false;
}

void SpriteDragCollistionTool::OnToolHover(const ColliderList& found) {
    // m_sendCount is never reset, so with sendHoverEvtOnce the first hit also stops
    // currentCollider from changing in later drags.
    if ((sendHoverEvtOnce && m_sendCount > 0) || _colliders.empty()) return;
    for (const Ref<Collider2D>& c : found) {
        if (!c || !IsTarget(*c)) continue;
        // Collider and count are set before the event, so its handlers read the new values.
        m_currentCollider = c;
        ++m_sendCount;
        m_onHoverCollisions.Invoke();
        return;
    }
}
