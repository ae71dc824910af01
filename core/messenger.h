// The game's named-event bus. Components register handlers under an event name when they are
// enabled and remove them when disabled; a dispatch calls every handler of the name at once, in the
// sender's frame. The bus is emptied before every scene load.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"

// Its object, "MessengerHelper", is kept across scene loads; disabling it empties the bus.
class MessengerHelper : public engine::Component {
public:
    void Awake() override;
    void OnDisable() override;
};

class Messenger {
public:
    class ListenerException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    class BroadcastException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A handler: an object's operation. Two handlers are equal when they call the same operation on
    // the same object. A handler whose object is gone is skipped.
    class HandlerBase {
    public:
        virtual ~HandlerBase() = default;
        std::type_index signature() const { return m_signature; }
        int arity() const { return m_arity; }
        bool Equals(const HandlerBase& other) const { return m_key == other.m_key; }
        bool OwnerAlive() const { return !m_owned || engine::ObjectTable::Resolve(m_key.owner); }

    protected:
        HandlerBase(std::type_index signature, int arity, engine::detail::MethodKey key, bool owned)
            : m_signature(signature), m_arity(arity), m_key(key), m_owned(owned) {}

    private:
        std::type_index m_signature;
        int m_arity;
        engine::detail::MethodKey m_key;
        bool m_owned;
    };

    template <class... A>
    class Handler : public HandlerBase {
    public:
        template <class T>
        Handler(T* owner, void (T::*method)(A...))
            : HandlerBase(typeid(std::tuple<A...>), sizeof...(A), engine::detail::MakeMethodKey(owner, method),
                          std::is_base_of_v<engine::Object, T>),
              m_call([owner, method](A... a) { (owner->*method)(a...); }) {}
        void Call(A... a) const { m_call(a...); }

    private:
        std::function<void(A...)> m_call;
    };

    template <class T, class... A>
    static void AddListener(const std::string& eventType, T* owner, void (T::*method)(A...)) {
        Add(eventType, std::make_shared<Handler<A...>>(owner, method));
    }
    template <class T, class... A>
    static void RemoveListener(const std::string& eventType, T* owner, void (T::*method)(A...)) {
        Remove(eventType, Handler<A...>(owner, method));
    }

    static void DispatchEvent(const std::string& eventType) { Dispatch<>(eventType); }
    template <class... A>
    static void DispatchEvent(const std::string& eventType, A&&... args) {
        Dispatch<Normalized<A>...>(eventType, Normalized<A>(std::forward<A>(args))...);
    }

    static void Cleanup();
    static void MarkAsPermanent(const std::string& eventType);
    static bool HasEventListener(const std::string& eventType);
    static void PrintEventTable();

    // The checks, public like the rest of the bus.
    static void OnListenerAdding(const std::string& eventType, const HandlerBase& listenerBeingAdded);
    static void OnListenerRemoving(const std::string& eventType, const HandlerBase& listenerBeingRemoved);
    static void OnListenerRemoved(const std::string& eventType);
    static void OnBroadcasting(const std::string& /*eventType*/) {}
    static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);

    // Short names of handler signatures: "Action", "Action`1", "Action`2", "Action`3".
    static std::string SignatureName(int arity);

private:
    template <class A>
    using Normalized = std::conditional_t<std::is_convertible_v<A, std::string_view> &&
                                              !std::is_same_v<std::decay_t<A>, std::string>,
                                          std::string, std::decay_t<A>>;

    struct HandlerList {
        std::type_index signature = typeid(void);
        int arity = 0;
        std::vector<std::shared_ptr<HandlerBase>> handlers;
    };
    struct State {
        engine::Ref<MessengerHelper> messengerHelper;
        std::unordered_map<std::string, HandlerList> eventTable;
        std::vector<std::string> permanentMessages;
        std::vector<std::string> order;  // names in first-registration order, for the printout
    };
    // The bus, made with its object on first use.
    static State& Bus();
    // The table alone, without making the object (for emptying it while the object goes).
    static State& Table();

    static void Add(const std::string& eventType, std::shared_ptr<HandlerBase> handler);
    static void Remove(const std::string& eventType, const HandlerBase& handler);
    // The handlers to call, checked against the dispatch's signature; none when nobody listens.
    static std::vector<std::shared_ptr<HandlerBase>> HandlersFor(const std::string& eventType,
                                                                 std::type_index signature);

    template <class... A>
    static void Dispatch(const std::string& eventType, A... args) {
        for (const auto& h : HandlersFor(eventType, typeid(std::tuple<A...>)))
            if (h->OwnerAlive()) static_cast<const Handler<A...>&>(*h).Call(args...);
    }
};

// Event-name constants without a user of their own.
class GameManager {
public:
    static inline const std::string EVENT_POPUP = "event_popup";
    static inline const std::string EVENT_UIEVENT_SET_PROGRESS = "EVENT_UIEVENT_SET_PROGRESS";
    static GameManager& Instance();
};
