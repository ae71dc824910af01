/*
 * Dresses a sprite tool while it is carried: another sprite, particles, tips and sounds, put on
 * when the drag begins and taken off in Released. In between, each drag callback keeps the target
 * inside an optional zone and raises an event when it has moved far enough.
 */
#include "tools/sprite_drag_tool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "tools/sprite_tool_support.h"

using namespace engine;
using namespace spritetools;

void SpriteDragTool::Bind(ClassBinder<SpriteDragTool>& c) {
    c.field("usedSprite", &SpriteDragTool::usedSprite)
        .field("m_onDragMove", &SpriteDragTool::m_onDragMove)
        .field("beginDragSoundPath", &SpriteDragTool::beginDragSoundPath)
        .field("draggingSoundPath", &SpriteDragTool::draggingSoundPath)
        .field("hoverSoundPath", &SpriteDragTool::hoverSoundPath)
        .field("startDragSoundTipPath", &SpriteDragTool::startDragSoundTipPath)
        .field("dragingParticle", &SpriteDragTool::dragingParticle)
        .field("tips", &SpriteDragTool::tips)
        .field("draggingTips", &SpriteDragTool::draggingTips)
        .field("dragZone", &SpriteDragTool::dragZone)
        .field("moveDistance", &SpriteDragTool::moveDistance);
}

void SpriteDragTool::Start() {
    m_drag = GetComponent<SpriteDrag>();
    if (SpriteDrag* drag = m_drag.get()) {
        drag->OnBeginDragAction.Add(this, &SpriteDragTool::OnBeginDragAction);
        drag->OnEndDragAction.Add(this, &SpriteDragTool::OnEndDragAction);
        drag->OnDragAction.Add(this, &SpriteDragTool::OnDragAction);
    }
}

void SpriteDragTool::OnBeginDragAction(SpriteDrag& drag) {
    m_sr = TargetRenderer(&drag, *this);
    // The sprite is read before the swap below, as Released puts this one back.
    if (m_sr) m_defaultSprite = m_sr->sprite();
    if (m_sr && usedSprite) m_sr->SetSprite(usedSprite);
    if (ParticleSystem* particle = dragingParticle.get()) particle->Play();
    SetShown(draggingTips, true);
    SetShown(tips, false);
    PlayEffect(beginDragSoundPath);
    PlayMusic(draggingSoundPath, true);
    PlayMusic(startDragSoundTipPath, false);
    // The starting point for the first distance check in OnDragAction.
    if (Transform* target = drag.dragTarget.get()) m_dragPos = target->position().xy();
}

void SpriteDragTool::OnDragAction(SpriteDrag& drag) {
    Transform* target = drag.dragTarget.get();
    if (!target) return;
    if (Collider2D* zone = dragZone.get()) {
        const Bounds box = zone->bounds();
        const Vec3 p = target->position();
        // Only x and y are held to the zone's bounding box; z is kept. With a box from -2 to 2 in
        // x, a target at 3 is put at 2. The distance below uses the held position, so pushing
        // against an edge counts as no movement.
        target->SetPosition({std::clamp(p.x, box.min().x, box.max().x), std::clamp(p.y, box.min().y, box.max().y), p.z});
    }
    const Vec2 now = target->position().xy();
    // The distance runs from the previous callback and does not add up: with moveDistance 0.1,
    // steps of 0.06 never raise the event.
    if (Vec2::Distance(now, m_dragPos) > moveDistance) m_onDragMove.Invoke();
    m_dragPos = now;
}

void SpriteDragTool::OnEndDragAction(SpriteDrag&) { Released(); }

void SpriteDragTool::Released() {
    if (m_sr && usedSprite && m_defaultSprite) m_sr->SetSprite(m_defaultSprite);
    if (ParticleSystem* particle = dragingParticle.get()) particle->Stop();
    SetShown(draggingTips, false);
    StopMusic(hoverSoundPath);
    StopMusic(draggingSoundPath);
}

// Covers a tool disabled while carried; Released may therefore run again after a normal end of the
// drag.
void SpriteDragTool::OnDisable() { Released(); }
