// A light world-sprite tool with target colliders (switched on only while it is carried), dragging
// tips, and one designer-wired event raised when the tool is over a target. It renames its drag's
// hover message to "OnToolHover".
#pragma once

#include <vector>

#include "engine/core/events.h"
#include "tools/sprite_drag.h"

class SpriteDragCollistionTool : public engine::Component {
public:
    // ---- designer fields ----
    bool sendHoverEvtOnce = false;  // raise the event once in the tool's life
    engine::Ref<engine::GameObject> dragHideTip;  // hidden at pick-up for good
    std::vector<engine::Ref<engine::Transform>> draggingTips;  // shown while carried
    ColliderList colliders;                                     // the targets

    // ---- events (designer-wired) ----
    engine::Event<> m_onHoverCollisions;
    engine::Event<>& onHoverCollisionsEvt() { return m_onHoverCollisions; }

    // The last target found under the tool.
    engine::Ref<engine::Collider2D> currentCollider() const { return m_currentCollider; }
    engine::Ref<SpriteDrag> drager() const { return m_drager; }
    // How often the event was raised.
    int sendCount() const { return m_sendCount; }

    // Receiver of the drag's hover message.
    void OnToolHover(const ColliderList& found);

    void Start() override;
    static void Bind(engine::ClassBinder<SpriteDragCollistionTool>& c);

private:
    void OnDragToolBegin(SpriteDrag& drag);
    void OnDragToolEnd(SpriteDrag& drag);
    void SwitchTargets(bool on);
    void ShowTips(bool shown);
    bool IsTarget(const engine::Collider2D& collider) const;

    std::vector<engine::Ref<engine::Transform>> _draggingTips;
    ColliderList _colliders;
    int m_sendCount = 0;
    engine::Ref<engine::Collider2D> m_currentCollider;
    engine::Ref<SpriteDrag> m_drager;
};
