/*
 * Filters the physics' trigger messages by a list of colliders and passes matches on as two sets
 * of events, one without arguments and one with both objects. Start merges the designer's list
 * into the working list, and the three receivers all go through Report, which compares against
 * that list. With triggerOnce, triggerStatus keeps a flag per collider that decides whether an
 * enter is passed on. Stay and exit events ignore that flag.
 */
#include "tools/trigger_listener.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"

using namespace engine;

namespace {
// The null case is needed because the enter receiver logs the name before Report drops a null
// collider.
std::string NameOf(const Ref<Collider2D>& c) { return c ? c->gameObject().name() : std::string("none"); }
}  // namespace

void TriggerListener::TriggerListenerCallBack::Bind(RecordBinder<TriggerListenerCallBack>& b) {
    b.field("onContactEnter", &TriggerListenerCallBack::onContactEnter)
        .field("onContactStay", &TriggerListenerCallBack::onContactStay)
        .field("onContactExit", &TriggerListenerCallBack::onContactExit);
}

void TriggerListener::TriggerListenerCallBackO2::Bind(RecordBinder<TriggerListenerCallBackO2>& b) {
    b.field("onContactEnter", &TriggerListenerCallBackO2::onContactEnter)
        .field("onContactStay", &TriggerListenerCallBackO2::onContactStay)
        .field("onContactExit", &TriggerListenerCallBackO2::onContactExit);
}

void TriggerListener::Bind(ClassBinder<TriggerListener>& c) {
    c.field("targetListenColliders", &TriggerListener::targetListenColliders)
        .field("triggerOnce", &TriggerListener::triggerOnce)
        .field("callBack", &TriggerListener::callBack)
        .field("callBack2O", &TriggerListener::callBack2O)
        .operation("OnTriggerEnter2D", &TriggerListener::OnTriggerEnter2D)
        .operation("OnTriggerStay2D", &TriggerListener::OnTriggerStay2D)
        .operation("OnTriggerExit2D", &TriggerListener::OnTriggerExit2D);
}

// Colliders added before the start stay listened to, after the designer's list.
void TriggerListener::Start() {
    m_targetListenColliders.insert(m_targetListenColliders.begin(), targetListenColliders.begin(),
                                   targetListenColliders.end());
    if (triggerOnce)
        for (const Ref<Collider2D>& c : m_targetListenColliders) AddStatus(c);
}

void TriggerListener::AddStatus(const Ref<Collider2D>& collider) {
    // Entries are matched by id, so a collider listed twice still has one flag, and adding it
    // again does not reset it.
    auto known = [&](const auto& entry) { return entry.first.id() == collider.id(); };
    if (std::none_of(triggerStatus.begin(), triggerStatus.end(), known)) triggerStatus.emplace_back(collider, false);
}

void TriggerListener::addCollider(const Ref<Collider2D>& collider) {
    m_targetListenColliders.push_back(collider);
    if (triggerOnce) AddStatus(collider);
}

void TriggerListener::removeListenCollider(const Ref<Collider2D>& collider) {
    auto it = std::find_if(m_targetListenColliders.begin(), m_targetListenColliders.end(),
                           [&](const Ref<Collider2D>& c) { return c.id() == collider.id(); });
    // One occurrence is erased per call, so a collider listed twice is still listened to after the
    // first removal.
    if (it != m_targetListenColliders.end()) m_targetListenColliders.erase(it);
}

// A collider without an entry counts as not entered. Report marks entries only under triggerOnce,
// so without it an enter leaves no trace here.
bool TriggerListener::HasEntered(const Collider2D* collider) const {
    for (const auto& [c, entered] : triggerStatus)
        if (c.get() == collider) return entered;
    return false;
}

bool TriggerListener::FirstEnter(const Ref<Collider2D>& collider) {
    for (auto& [c, entered] : triggerStatus)
        if (c.id() == collider.id()) return !std::exchange(entered, true);
    triggerStatus.emplace_back(collider, true);  // without an entry it had not entered
    return true;
}

void TriggerListener::OnTriggerEnter2D(Ref<Collider2D> other) {
    Log::Info("TriggerListener enter: " + NameOf(other));
    Report(Contact::Enter, other);
}

void TriggerListener::OnTriggerStay2D(Ref<Collider2D> other) { Report(Contact::Stay, other); }

void TriggerListener::OnTriggerExit2D(Ref<Collider2D> other) { Report(Contact::Exit, other); }

void TriggerListener::Report(Contact contact, const Ref<Collider2D>& other) {
    if (!other) return;
    const GameObject* otherObject = &other->gameObject();
    const Ref<GameObject> otherRef(&other->gameObject()), self(&gameObject());
    // A copy: a callback may change the list.
    const ColliderList listed = m_targetListenColliders;
    for (const Ref<Collider2D>& c : listed) {
        // The comparison is by object, not by collider, so contact with a different collider on a
        // listed collider's object also counts.
        if (!c || &c->gameObject() != otherObject) continue;
        switch (contact) {
            case Contact::Enter:
                // This break leaves the switch, not the loop, so the remaining listed colliders
                // are still examined.
                if (triggerOnce && !FirstEnter(c)) break;
                Log::Info("TriggerListener contact enter: " + NameOf(other));
                callBack.onContactEnter.Invoke();
                callBack2O.onContactEnter.Invoke(otherRef, self);
                break;
            case Contact::Stay:
                Log::Info("TriggerListener contact stay: " + NameOf(other));
                callBack.onContactStay.Invoke();
                callBack2O.onContactStay.Invoke(otherRef, self);
                break;
            case Contact::Exit:
                Log::Info("TriggerListener contact exit: " + NameOf(other));
                callBack.onContactExit.Invoke();
                callBack2O.onContactExit.Invoke(otherRef, self);
                break;
        }
    }
}
