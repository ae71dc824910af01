// The collision-trigger tool: a tool that knows its target colliders and reports when it is
// dragged over one of them. Targets are hittable only while the tool is dragged; the mini-games
// remove them one by one (with a callback after the last), park them for a while, add new ones or
// clear them. A target's arrow (its direct child "Arrow") is one of the tool's drag tips.
#pragma once

#include <functional>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/physics/collider2d.h"
#include "tools/base_tool.h"
#include "tools/ui_drag.h"

class CollisionTriggerTool : public BaseTool {
public:
    using Callback = std::function<void()>;

    // ---- designer fields ----
    bool sendHoverEvtOnce = false;
    ColliderList colliders;
    engine::Ref<engine::Transform> collidersContainer;
    engine::Ref<engine::ParticleSystem> dragingParticle;
    engine::Ref<engine::ParticleSystem> hoverParticle;

    // Targets still to be done, and all targets.
    int targetColliderCount = 0;
    int totalColliderCount = 0;

    // ---- events (designer-wired) ----
    engine::Event<> m_onHoverCollisions;
    engine::Event<> m_onHoverOutCollisions;
    engine::Event<>& onHoverCollisionsEvt() { return m_onHoverCollisions; }
    engine::Event<>& onHoverOutCollisionsEvt() { return m_onHoverOutCollisions; }

    // The target the tool was last found over (cleared only by the removals).
    engine::Ref<engine::Collider2D> currentCollider() const { return m_currentCollider; }
    const ColliderList& targets() const { return m_colliders; }
    const ColliderList& parkedTargets() const { return m_TempRemoveColliders; }
    int sendCount() const { return m_sendCount; }

    // Receivers of the drag's hover messages ("OnToolHover", "OnToolHoverOut").
    virtual void OnToolHover(const ColliderList& found);
    virtual void OnToolHoverOut();

    // Adds a target, and its indicator to the drag tips when given.
    void AddCollider(const engine::Ref<engine::Collider2D>& collider, const engine::Ref<engine::GameObject>& indicator = {});
    void RemoveCurrentCollider(const Callback& callback = {}, bool destory = false);
    // Removes a target for good; the callback runs when no target remains.
    void RemoveTargetCollider(const engine::Ref<engine::Collider2D>& collider, const Callback& callback = {},
                              bool destory = false);
    void TempRemoveCurrentCollider(const Callback& callback = {});
    // Parks a target until ResetTempRemoveTarget.
    void TempRemoveTargetCollider(const engine::Ref<engine::Collider2D>& collider, const Callback& callback = {});
    void ResetTempRemoveTarget();
    void ClearAllTargets();

    void Start() override;
    void ResetStatus() override;
    void InitStatus() override {}
    void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData) override;

    static void Bind(engine::ClassBinder<CollisionTriggerTool>& c);

private:
    bool IsTarget(const engine::Collider2D* collider) const;
    void SwitchTargets(bool on);
    // The target's direct child "Arrow", or none.
    static engine::Ref<engine::Transform> ArrowOf(const engine::Collider2D& collider);
    void RemoveTip(const engine::Ref<engine::Transform>& tip);
    void CountDown(const Callback& callback);

    ColliderList m_colliders;
    engine::Ref<engine::Collider2D> m_currentCollider;
    int m_sendCount = 0;
    ColliderList m_TempRemoveColliders;
    std::vector<engine::Ref<engine::Transform>> m_TempRemoveDragTips;
};
