/*
 * Keeps a table from event name to a list of handlers that share one signature. Adding and
 * removing go through checks that throw on a mismatch, and a dispatch fetches a checked copy of
 * the list through HandlersFor. Bus gives access to the table and makes the helper object when
 * there is none, while Table gives the same state without it. The order list mirrors the names in
 * the table, so code that adds or erases a name has to change both.
 */
#include "core/messenger.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

void MessengerHelper::Awake() { engine::DontDestroyOnLoad(this); }

void MessengerHelper::OnDisable() { Messenger::Cleanup(); }

// The state is a function-local static, built on the first call, so it does not depend on the
// initialisation order of other statics.
Messenger::State& Messenger::Table() {
    static State state;
    return state;
}

Messenger::State& Messenger::Bus() {
    State& state = Table();
    // The bus's object lives for the run; a new run (a new engine) makes it again.
    if (!state.messengerHelper) {
        auto go = engine::GameObject::Create("MessengerHelper");
        state.messengerHelper = go->AddComponent<MessengerHelper>();
    }
    return state;
}

std::string Messenger::SignatureName(int arity) {
    return arity == 0 ? "Action" : "Action`" + std::to_string(arity);
}

// Prepares the entry that Add then appends to. A new name, or one with an empty list, takes the
// signature of this handler; otherwise the signatures must match exactly, so a handler taking an
// int cannot join one taking a float.
void Messenger::OnListenerAdding(const std::string& eventType, const HandlerBase& listenerBeingAdded) {
    State& s = Bus();
    auto it = s.eventTable.find(eventType);
    if (it == s.eventTable.end()) {
        HandlerList list;
        list.signature = listenerBeingAdded.signature();
        list.arity = listenerBeingAdded.arity();
        s.eventTable.emplace(eventType, std::move(list));
        s.order.push_back(eventType);
        return;
    }
    HandlerList& list = it->second;
    if (list.handlers.empty()) {
        list.signature = listenerBeingAdded.signature();
        list.arity = listenerBeingAdded.arity();
        return;
    }
    if (list.signature != listenerBeingAdded.signature())
        throw ListenerException("Attempting to add listener with inconsistent signature for event type " + eventType +
                                ". Current listeners have type " + SignatureName(list.arity) +
                                " and listener being added has type " + SignatureName(listenerBeingAdded.arity()));
}

// An unknown name passes quietly, but a known name with an empty list or another signature throws
// before anything is removed.
void Messenger::OnListenerRemoving(const std::string& eventType, const HandlerBase& listenerBeingRemoved) {
    State& s = Bus();
    auto it = s.eventTable.find(eventType);
    if (it == s.eventTable.end()) return;
    const HandlerList& list = it->second;
    if (list.handlers.empty())
        throw ListenerException("Attempting to remove listener with for event type \"" + eventType +
                                "\" but current listener is null.");
    if (list.signature != listenerBeingRemoved.signature())
        throw ListenerException("Attempting to remove listener with inconsistent signature for event type " +
                                eventType + ". Current listeners have type " + SignatureName(list.arity) +
                                " and listener being removed has type " + SignatureName(listenerBeingRemoved.arity()));
}

// Drops a name together with its last handler. HasEventListener then returns false for it, and the
// next handler added may bring a different signature.
void Messenger::OnListenerRemoved(const std::string& eventType) {
    State& s = Bus();
    auto it = s.eventTable.find(eventType);
    if (it != s.eventTable.end() && it->second.handlers.empty()) {
        s.eventTable.erase(it);
        std::erase(s.order, eventType);
    }
}

Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(const std::string& eventType) {
    return BroadcastException("Broadcasting message \"" + eventType +
                              "\" but listeners have a different signature than the broadcaster.");
}

void Messenger::Add(const std::string& eventType, std::shared_ptr<HandlerBase> handler) {
    // The check comes first, so when it throws the existing list is unchanged.
    OnListenerAdding(eventType, *handler);
    Bus().eventTable[eventType].handlers.push_back(std::move(handler));
}

void Messenger::Remove(const std::string& eventType, const HandlerBase& handler) {
    State& s = Bus();
    auto it = s.eventTable.find(eventType);
    // Ignoring unknown names lets components remove their handlers after Cleanup has already
    // emptied the table.
    if (it == s.eventTable.end()) return;
    OnListenerRemoving(eventType, handler);
    auto& handlers = it->second.handlers;
    // Searches from the back and removes one match per call: with A, B, A registered, removing A
    // leaves A, B. A handler added twice therefore has to be removed twice.
    for (size_t i = handlers.size(); i-- > 0;)
        if (handlers[i]->Equals(handler)) {
            handlers.erase(handlers.begin() + static_cast<long>(i));
            break;
        }
    // May erase the entry, after which it and handlers are invalid, so this has to stay the last
    // step.
    OnListenerRemoved(eventType);
}

std::vector<std::shared_ptr<Messenger::HandlerBase>> Messenger::HandlersFor(const std::string& eventType,
                                                                            std::type_index signature) {
    OnBroadcasting(eventType);
    State& s = Bus();
    auto it = s.eventTable.find(eventType);
    if (it == s.eventTable.end()) return {};
    const HandlerList& list = it->second;
    if (list.handlers.empty() || list.signature != signature) throw CreateBroadcastSignatureException(eventType);
    // Returning a copy lets handlers add or remove listeners during the dispatch without
    // disturbing the loop. A handler removed midway is still called in that dispatch while its
    // owner is alive, and one added midway waits for the next.
    return list.handlers;  // the list as registered when the dispatch began
}

void Messenger::Cleanup() {
    // Also runs while the bus's own object goes away: it must not make a new one.
    State& s = Table();
    // Names are collected first because erasing from the map inside the range-for would invalidate
    // its iterator. Permanent names keep their handlers.
    std::vector<std::string> doomed;
    for (auto& [name, list] : s.eventTable)
        if (std::find(s.permanentMessages.begin(), s.permanentMessages.end(), name) == s.permanentMessages.end())
            doomed.push_back(name);
    for (const std::string& name : doomed) {
        s.eventTable.erase(name);
        std::erase(s.order, name);
    }
}

// The name needs no listeners yet, and the mark itself survives Cleanup.
void Messenger::MarkAsPermanent(const std::string& eventType) { Bus().permanentMessages.push_back(eventType); }

bool Messenger::HasEventListener(const std::string& eventType) { return Bus().eventTable.contains(eventType); }

void Messenger::PrintEventTable() {
    State& s = Bus();
    engine::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
    // Follows order because the unordered map has no fixed sequence; at() would throw if order
    // held a name missing from the table.
    for (const std::string& name : s.order) {
        const HandlerList& list = s.eventTable.at(name);
        engine::Log::Info("\t\t\t" + name + "\t\t" + SignatureName(list.arity) + " x" +
                          std::to_string(list.handlers.size()));
    }
    engine::Log::Info("\n");
}

GameManager& GameManager::Instance() {
    // Constructed on the first call and shared by later ones.
    static GameManager instance;
    return instance;
}
