// Watches the trigger colliders of its object and raises designer-wired events when one of a list
// of colliders enters one of them, stays inside (every physics step) or leaves, optionally letting
// each listed collider enter only once. The mini-game popups hang their steps on these events.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/physics/collider2d.h"
#include "tools/game_event_ext.h"
#include "tools/ui_drag.h"

class TriggerListener : public engine::Component {
public:
    struct TriggerListenerCallBack {
        engine::Event<> onContactEnter;
        engine::Event<> onContactStay;
        engine::Event<> onContactExit;
        static void Bind(engine::RecordBinder<TriggerListenerCallBack>& b);
    };
    // The callbacks get (the other collider's object, the listener's object).
    struct TriggerListenerCallBackO2 {
        GameEventExt2 onContactEnter;
        GameEventExt2 onContactStay;
        GameEventExt2 onContactExit;
        static void Bind(engine::RecordBinder<TriggerListenerCallBackO2>& b);
    };

    // ---- designer fields ----
    ColliderList targetListenColliders;
    bool triggerOnce = false;  // the enter events at most once per listed collider
    TriggerListenerCallBack callBack;
    TriggerListenerCallBackO2 callBack2O;

    // ---- run-time state ----
    ColliderList m_targetListenColliders;  // the working list
    // With triggerOnce: whether a listed collider has entered already.
    std::vector<std::pair<engine::Ref<engine::Collider2D>, bool>> triggerStatus;

    // Listens to one more collider (with triggerOnce, as not yet entered unless it was before).
    void addCollider(const engine::Ref<engine::Collider2D>& collider);
    // Stops listening to a collider; whether it has entered is remembered.
    void removeListenCollider(const engine::Ref<engine::Collider2D>& collider);
    bool HasEntered(const engine::Collider2D* collider) const;

    // Receivers of the physics' trigger messages.
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other);
    void OnTriggerStay2D(engine::Ref<engine::Collider2D> other);
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other);

    void Start() override;
    static void Bind(engine::ClassBinder<TriggerListener>& c);

private:
    enum class Contact { Enter, Stay, Exit };
    // Raises the events of `contact` once for each listed collider on the other collider's object.
    void Report(Contact contact, const engine::Ref<engine::Collider2D>& other);
    // Marks a listed collider as entered; false when it had entered before.
    bool FirstEnter(const engine::Ref<engine::Collider2D>& collider);
    void AddStatus(const engine::Ref<engine::Collider2D>& collider);
};
