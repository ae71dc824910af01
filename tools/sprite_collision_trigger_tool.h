// A world-sprite tool that knows its target colliders: they are switched on only while the tool is
// carried, and the first of them under the tool's trigger is reported through a designer-wired
// event, with a sprite swap, tips, a particle effect and sounds. It renames its drag's hover
// messages to "OnToolHover" and "OnToolHoverOut" so that they reach it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "tools/sprite_drag.h"

class SpriteCollisionTriggerTool : public engine::Component {
public:
    // ---- designer fields ----
    std::shared_ptr<engine::Sprite> usedSprite;  // on the drag target while carried
    engine::Ref<engine::GameObject> shadow;      // hidden while carried, shown when a back tween ends
    ColliderList cols;                           // the targets
    bool sendHoverOnce = false;                  // report a hover once until a back tween completes
    std::string beginDragSoundPath;
    std::string draggingSoundPath;      // looping while carried
    std::string hoverSoundPath;         // an effect with sendHoverOnce, else looping while over a target
    std::string startDragSoundTipPath;  // once at pick-up
    engine::Ref<engine::ParticleSystem> dragingParticle;
    engine::Ref<engine::Transform> tips;          // hidden at pick-up for good
    engine::Ref<engine::Transform> draggingTips;  // shown while carried

    // ---- events (designer-wired) ----
    engine::Event<> m_onHover;
    engine::Event<> m_onBeginDrag;
    engine::Event<> m_onEndDrag;
    engine::Event<>& onHover() { return m_onHover; }
    engine::Event<>& onBeginDrag() { return m_onBeginDrag; }
    engine::Event<>& onEndDrag() { return m_onEndDrag; }

    // The target under the tool, or none.
    engine::Ref<engine::Collider2D> hoverCollider2D() const { return m_hoverCollider2D; }
    std::shared_ptr<engine::Sprite> defaultSprite() const { return m_default; }
    engine::Ref<SpriteDrag> drag() const { return m_drag; }

    // Receivers of the drag's hover messages.
    virtual void OnToolHover(const ColliderList& found);
    virtual void OnToolHover(engine::Ref<engine::GameObject> dragged);  // does nothing
    virtual void OnToolHoverOut();

    void Start() override;
    // A tool taken away while carried is released: sounds stop and its targets switch off.
    void OnDisable() override;
    static void Bind(engine::ClassBinder<SpriteCollisionTriggerTool>& c);

protected:
    virtual void OnTweenBackAction(SpriteDrag& drag);
    virtual void OnBeginDragAction(SpriteDrag& drag);
    virtual void OnEndDragAction(SpriteDrag& drag);

private:
    void SwitchTargets(bool on);
    // The release handling; the end event only for a tool that was picked up.
    void Released();

    engine::Ref<SpriteDrag> m_drag;
    bool m_isSendedHover = false;
    bool m_carried = false;
    engine::Ref<engine::Collider2D> m_hoverCollider2D;
    engine::Ref<engine::SpriteRenderer> m_render;
    std::shared_ptr<engine::Sprite> m_default;
};
