// Turns the plain hover and drop messages of the world-sprite drag on its object into eight
// designer-wired events over a list of specified targets, each with an optional indicator shown
// while the sprite is carried. The first argument of every event is the dragged object, the second
// the target's object. Targets can be added and removed while the game runs; removals are counted.
#pragma once

#include <utility>
#include <vector>

#include "tools/game_event_ext.h"
#include "tools/sprite_drag.h"

class SpriteDragHoverListener : public engine::Component {
public:
    struct HoveCallBack {
        GameEventExt2 OnHoverInEvent;     // still over the same target
        GameEventExt1 OnHoverOutEvent;    // over no target, every such frame
        GameEventExt1 OnPickEvent;
        GameEventExt1 OnDropEvent;        // every drop, before the two below
        GameEventExt2 OnHoverEnterEvent;  // over a target it was not over before
        GameEventExt2 OnHoverExitEvent;   // off the target it was over
        GameEventExt2 OnDropInEvent;      // dropped onto a target
        GameEventExt1 OnDropOutEvent;     // dropped onto nothing at all
        static void Bind(engine::RecordBinder<HoveCallBack>& b);
    };

    // ---- designer fields ----
    HoveCallBack callBack;
    ColliderList specifiedTargets;
    // By position, the indicator of each target; used only when both lists have the same length.
    std::vector<engine::Ref<engine::Transform>> specifiedTargetIndicators;

    engine::Ref<SpriteDrag> dragger;

    void AddSpecifiedTarget(const engine::Ref<engine::Collider2D>& target, const engine::Ref<engine::Transform>& indicator);
    // Takes a target out of the list (nothing for a missing one), forgets its indicator and, when
    // asked, destroys the target's object. Only a listed target counts as removed.
    void RemoveSpecifiedTarget(const engine::Ref<engine::Collider2D>& target, bool destory);
    void RemoveSpecifiedTarget(const engine::Ref<engine::GameObject>& obj, bool destory);
    // The listed targets that still exist.
    int targetCount() const;
    int RemovedSpecifiedTargetCount() const { return removedSpecifiedTargetCount; }
    int TotalSpecifiedTargetCount() const { return totalSpecifiedTargetCount; }
    void HideTargetIndicator(const engine::Ref<engine::Collider2D>& target);
    void HideTargetIndicator(const engine::Ref<engine::GameObject>& obj);
    // Ends the drag as a release would.
    void BackPosition();
    void StopDragState() {}

    void Awake() override;
    void Start() override;
    static void Bind(engine::ClassBinder<SpriteDragHoverListener>& c);

protected:
    void SetIndicatorVisiable(bool visible);
    bool IsSpecifiedTarget(const engine::Collider2D* collider) const;
    virtual void OnPick(SpriteDrag& drag);
    // Receivers of the drag's messages.
    virtual void OnHover(const ColliderList& found);
    virtual void OnHoverOut();
    virtual void OnDrop(const ColliderList& found);
    virtual void OnHover(engine::Ref<engine::GameObject>) {}
    virtual void OnDrop(engine::Ref<engine::GameObject>) {}

private:
    void OnTouchMove(const ColliderList& found);
    // The first collider found that is a specified target, or none.
    engine::Ref<engine::Collider2D> FirstTarget(const ColliderList& found) const;
    engine::Ref<engine::GameObject> Dragged() const;
    engine::Ref<engine::Transform> IndicatorOf(const engine::Collider2D* target) const;
    void ForgetIndicator(const engine::Collider2D* target);

    std::vector<std::pair<engine::Ref<engine::Collider2D>, engine::Ref<engine::Transform>>> _specifiedTargetsIndicator;
    engine::Ref<engine::Collider2D> _hoveringCollider;
    int removedSpecifiedTargetCount = 0;
    int totalSpecifiedTargetCount = 0;
};
