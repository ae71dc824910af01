// A world-sprite tool without targets: a sprite swap, tips, a particle effect and sounds while it
// is carried, an optional zone whose bounding box the sprite cannot leave, and a designer-wired
// event in every drag frame in which it moved.
#pragma once

#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "tools/sprite_drag.h"

class SpriteDragTool : public engine::Component {
public:
    // ---- designer fields ----
    std::shared_ptr<engine::Sprite> usedSprite;  // on the drag target while carried
    std::string beginDragSoundPath;
    std::string draggingSoundPath;  // looping while carried
    std::string hoverSoundPath;     // stopped at release (this tool never starts it)
    std::string startDragSoundTipPath;
    engine::Ref<engine::ParticleSystem> dragingParticle;
    engine::Ref<engine::Transform> tips;          // hidden at pick-up for good
    engine::Ref<engine::Transform> draggingTips;  // shown while carried
    engine::Ref<engine::Collider2D> dragZone;     // none: anywhere
    float moveDistance = 0.02f;                   // world units a frame's move must exceed

    // ---- events (designer-wired) ----
    engine::Event<> m_onDragMove;
    engine::Event<>& onDragMove() { return m_onDragMove; }

    engine::Ref<SpriteDrag> drag() const { return m_drag; }

    void Start() override;
    // A tool taken away while carried is released.
    void OnDisable() override;
    static void Bind(engine::ClassBinder<SpriteDragTool>& c);

protected:
    virtual void OnDragAction(SpriteDrag& drag);
    virtual void OnBeginDragAction(SpriteDrag& drag);
    virtual void OnEndDragAction(SpriteDrag& drag);

private:
    void Released();

    engine::Ref<SpriteDrag> m_drag;
    engine::Vec2 m_dragPos;
    std::shared_ptr<engine::Sprite> m_defaultSprite;
    engine::Ref<engine::SpriteRenderer> m_sr;
};
