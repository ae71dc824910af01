/*
 * The tool is driven wholly by the SpriteDrag on its own object: Start subscribes to the drag's
 * begin, end and back-tween callbacks and turns its hover messages on. Pick-up enables the
 * targets, hover messages then arrive on each frame that moves the sprite, and Released undoes the
 * carried state. The shadow and the once-only hover flag wait for the back tween. OnDisable takes
 * the same release path, so Released must also work for a tool that nobody carries.
 */
#include "tools/sprite_collision_trigger_tool.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "tools/sprite_tool_support.h"

using namespace engine;
using namespace spritetools;

void SpriteCollisionTriggerTool::Bind(ClassBinder<SpriteCollisionTriggerTool>& c) {
    c.field("usedSprite", &SpriteCollisionTriggerTool::usedSprite)
        .field("shadow", &SpriteCollisionTriggerTool::shadow)
        .field("cols", &SpriteCollisionTriggerTool::cols)
        .field("sendHoverOnce", &SpriteCollisionTriggerTool::sendHoverOnce)
        .field("m_onHover", &SpriteCollisionTriggerTool::m_onHover)
        .field("m_onBeginDrag", &SpriteCollisionTriggerTool::m_onBeginDrag)
        .field("m_onEndDrag", &SpriteCollisionTriggerTool::m_onEndDrag)
        .field("beginDragSoundPath", &SpriteCollisionTriggerTool::beginDragSoundPath)
        .field("draggingSoundPath", &SpriteCollisionTriggerTool::draggingSoundPath)
        .field("hoverSoundPath", &SpriteCollisionTriggerTool::hoverSoundPath)
        .field("startDragSoundTipPath", &SpriteCollisionTriggerTool::startDragSoundTipPath)
        .field("dragingParticle", &SpriteCollisionTriggerTool::dragingParticle)
        .field("tips", &SpriteCollisionTriggerTool::tips)
        .field("draggingTips", &SpriteCollisionTriggerTool::draggingTips)
        .operation("OnToolHover", static_cast<void (SpriteCollisionTriggerTool::*)(const ColliderList&)>(
                                      &SpriteCollisionTriggerTool::OnToolHover))
        .operation("OnToolHover", static_cast<void (SpriteCollisionTriggerTool::*)(Ref<GameObject>)>(
                                      &SpriteCollisionTriggerTool::OnToolHover))
        .operation("OnToolHoverOut", &SpriteCollisionTriggerTool::OnToolHoverOut);
}

void SpriteCollisionTriggerTool::Start() {
    SwitchTargets(false);
    m_drag = GetComponent<SpriteDrag>();
    SpriteDrag* drag = m_drag.get();
    if (!drag) return;
    drag->OnBeginDragAction.Add(this, &SpriteCollisionTriggerTool::OnBeginDragAction);
    drag->OnEndDragAction.Add(this, &SpriteCollisionTriggerTool::OnEndDragAction);
    drag->sendHoverEvent = true;
    drag->onHoverMethodName = "OnToolHover";
    drag->onHoverOutMethodName = "OnToolHoverOut";
    drag->OnTweenBackAction.Add(this, &SpriteCollisionTriggerTool::OnTweenBackAction);
    // SpriteDrag::Start sets the same default but may not have run yet, and the renderer lookup
    // below is handed this drag.
    if (!drag->dragTarget) drag->dragTarget = Ref<Transform>(&drag->transform());
    m_render = TargetRenderer(drag, *this);
    if (m_render) m_default = m_render->sprite();
}

void SpriteCollisionTriggerTool::SwitchTargets(bool on) {
    for (const Ref<Collider2D>& target : cols)
        if (target) target->SetEnabled(on);
}

void SpriteCollisionTriggerTool::OnBeginDragAction(SpriteDrag&) {
    m_carried = true;
    if (ParticleSystem* particle = dragingParticle.get()) particle->Play();
    SetShown(draggingTips, true);
    SetShown(tips, false);
    PlayEffect(beginDragSoundPath);
    PlayMusic(draggingSoundPath, true);
    PlayMusic(startDragSoundTipPath, false);
    SwitchTargets(true);
    SetShown(shadow, false);
    if (m_render && usedSprite) m_render->SetSprite(usedSprite);
    m_onBeginDrag.Invoke();
}

// Without sendHoverOnce this reports on every drag frame over a target, so listeners of m_onHover
// must bear repeats.
void SpriteCollisionTriggerTool::OnToolHover(const ColliderList& found) {
    if (sendHoverOnce && m_isSendedHover) return;
    if (found.empty() || !found.front()) return;
    const Ref<Collider2D>& first = found.front();
    // Only the first collider found is considered. It is matched by game object, so another
    // collider on a target's object counts too.
    for (const Ref<Collider2D>& target : cols) {
        if (!target || &target->gameObject() != &first->gameObject()) continue;
        if (sendHoverOnce) PlayEffect(hoverSoundPath);
        else PlayMusic(hoverSoundPath, true);
        m_hoverCollider2D = first;
        m_onHover.Invoke();
        m_isSendedHover = true;
        return;
    }
}

// SpriteDrag::SendToFound sends the dragged object to whatever lies under a trigger; this overload
// takes that form of the message.
void SpriteCollisionTriggerTool::OnToolHover(Ref<GameObject>) {}

// m_isSendedHover stays set, so with sendHoverOnce leaving a target and coming back reports
// nothing new.
void SpriteCollisionTriggerTool::OnToolHoverOut() {
    StopMusic(hoverSoundPath);
    m_hoverCollider2D = {};
}

void SpriteCollisionTriggerTool::OnEndDragAction(SpriteDrag&) { Released(); }

void SpriteCollisionTriggerTool::Released() {
    if (ParticleSystem* particle = dragingParticle.get()) particle->Stop();
    SetShown(draggingTips, false);
    StopMusic(hoverSoundPath);
    StopMusic(draggingSoundPath);
    // SpriteDrag::Release sends its drop messages before its end callback, so the targets are
    // still enabled for the drop test.
    SwitchTargets(false);
    OnToolHoverOut();
    if (m_render && m_default) m_render->SetSprite(m_default);
    m_hoverCollider2D = {};
    // The flag is cleared before the event is raised: a listener that disables this tool re-enters
    // Released, and the end event must not fire twice.
    const bool wasCarried = m_carried;
    m_carried = false;
    if (wasCarried) m_onEndDrag.Invoke();
}

// SpriteDrag raises this only after a back effect that tweens, not after None, Immediately or
// Destroy.
void SpriteCollisionTriggerTool::OnTweenBackAction(SpriteDrag&) {
    SetShown(draggingTips, false);
    SetShown(shadow, true);
    m_isSendedHover = false;
}

void SpriteCollisionTriggerTool::OnDisable() {
    m_isSendedHover = false;
    Released();
}
