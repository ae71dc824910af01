// Two kinds of events.
//
// `Callbacks<Args...>`: a list that code fills. Adding returns a token; a callback added with an
// owner is skipped once the owner is gone; a member callback (object + operation) can be removed by
// naming the same pair again. Raising calls every callback in order on a snapshot of the list; an
// exception from one is logged and the others still run. `CallbackList<R(Args...)>` keeps the same
// list for callbacks that return a value.
//
// `Event<Args...>`: a designer-wired event. Its persistent calls come from the data files (target
// object, optional component class, operation name, optional fixed argument); code adds run-time
// listeners on top. RemoveAllListeners removes only the run-time ones.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/object.h"

namespace engine {

class Component;

struct CallbackToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CallbackToken&) const = default;
};

namespace detail {

// Identity of a member callback: owner and member-function pointer.
struct MethodKey {
    ObjectId owner;
    const void* rawOwner = nullptr;
    std::type_index type = std::type_index(typeid(void));
    std::array<unsigned char, 32> bytes{};
    bool valid = false;
    bool operator==(const MethodKey& o) const {
        return valid && o.valid && owner == o.owner && rawOwner == o.rawOwner && type == o.type && bytes == o.bytes;
    }
};

template <class T, class M>
MethodKey MakeMethodKey(const T* owner, M method) {
    static_assert(sizeof(M) <= 32);
    MethodKey k;
    if constexpr (std::is_base_of_v<Object, T>) k.owner = owner->id();
    k.rawOwner = owner;
    k.type = std::type_index(typeid(M));
    std::memcpy(k.bytes.data(), &method, sizeof(M));
    k.valid = true;
    return k;
}

void LogCallbackException(const Object* owner, const char* message);
uint64_t NextCallbackId();

}  // namespace detail

// A list of callbacks of one signature: the bookkeeping of `Callbacks`, shared with lists whose
// callbacks answer (a list of vetoes, say), which run them with ForEachLive.
template <class Signature>
class CallbackList;

template <class R, class... Args>
class CallbackList<R(Args...)> {
public:
    using Fn = std::function<R(Args...)>;

    CallbackToken Add(Fn fn) { return Push(std::move(fn), {}, false, {}); }
    // Skipped (and dropped) once `owner` is destroyed.
    CallbackToken Add(const Object* owner, Fn fn) {
        return Push(std::move(fn), owner ? owner->id() : ObjectId{}, owner != nullptr, {});
    }
    // A callback to an operation of an object; equal pairs can be removed by naming them again.
    template <class T>
    CallbackToken Add(T* owner, R (T::*method)(Args...)) {
        ObjectId id{};
        bool owned = false;
        if constexpr (std::is_base_of_v<Object, T>) {
            id = owner->id();
            owned = true;
        }
        return Push([owner, method](Args... a) { return (owner->*method)(a...); }, id, owned,
                    detail::MakeMethodKey(owner, method));
    }
    // Removes the most recently added entry equal to (owner, method); nothing when none is.
    template <class T>
    bool Remove(T* owner, R (T::*method)(Args...)) {
        detail::MethodKey key = detail::MakeMethodKey(owner, method);
        for (size_t i = m_entries.size(); i-- > 0;)
            if (m_entries[i].key == key) {
                m_entries.erase(m_entries.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    bool Remove(CallbackToken token) {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].token == token) {
                m_entries.erase(m_entries.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    void Clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    explicit operator bool() const { return !m_entries.empty(); }
    // Whether a callback whose owner lives is in the list.
    bool AnyLive() const {
        for (const Entry& e : m_entries)
            if (!e.owned || ObjectTable::Resolve(e.owner)) return true;
        return false;
    }

protected:
    // Calls `call(fn)` with every callback whose owner lives, in order, on a snapshot of the list (so
    // callbacks may change it); an exception from one is logged and the others still run. Entries
    // whose owner is gone are dropped afterwards.
    template <class Call>
    void ForEachLive(Call&& call) {
        std::vector<Entry> snapshot = m_entries;
        bool sawDead = false;
        for (Entry& e : snapshot) {
            const Object* owner = nullptr;
            if (e.owned) {
                owner = ObjectTable::Resolve(e.owner);
                if (!owner) {
                    sawDead = true;
                    continue;
                }
            }
            try {
                call(e.fn);
            } catch (const std::exception& ex) {
                detail::LogCallbackException(owner, ex.what());
            } catch (...) {
                detail::LogCallbackException(owner, "unknown exception");
            }
        }
        if (sawDead)
            std::erase_if(m_entries, [](const Entry& e) { return e.owned && !ObjectTable::Resolve(e.owner); });
    }

private:
    struct Entry {
        Fn fn;
        ObjectId owner;
        bool owned = false;
        detail::MethodKey key;
        CallbackToken token;
    };
    CallbackToken Push(Fn fn, ObjectId owner, bool owned, detail::MethodKey key) {
        CallbackToken token{detail::NextCallbackId()};
        m_entries.push_back(Entry{std::move(fn), owner, owned, key, token});
        return token;
    }
    std::vector<Entry> m_entries;
};

template <class... Args>
class Callbacks : public CallbackList<void(Args...)> {
public:
    void Invoke(Args... args) {
        this->ForEachLive([&](const std::function<void(Args...)>& fn) { fn(args...); });
    }
    void operator()(Args... args) { Invoke(args...); }
};

// One call of a designer-wired event, as the data file gives it.
struct PersistentCall {
    Ref<Object> target;       // an object or a component
    std::string component;    // class of the component to call on the target object; "" = any
    std::string operation;
    Arg argument;             // used instead of the event's arguments when set
    bool hasArgument = false;
};

namespace detail {
// Calls one persistent call with the event's arguments (or its fixed argument).
void InvokePersistent(const PersistentCall& call, std::vector<Arg> args);
}  // namespace detail

template <class... Args>
class Event {
public:
    std::vector<PersistentCall> persistentCalls;

    CallbackToken AddListener(std::function<void(Args...)> fn) { return m_runtime.Add(std::move(fn)); }
    CallbackToken AddListener(const Object* owner, std::function<void(Args...)> fn) {
        return m_runtime.Add(owner, std::move(fn));
    }
    template <class T>
    CallbackToken AddListener(T* owner, void (T::*method)(Args...)) {
        return m_runtime.Add(owner, method);
    }
    void RemoveListener(CallbackToken token) { m_runtime.Remove(token); }
    template <class T>
    void RemoveListener(T* owner, void (T::*method)(Args...)) {
        m_runtime.Remove(owner, method);
    }
    // Removes the listeners added by code; the designer's calls stay.
    void RemoveAllListeners() { m_runtime.Clear(); }
    size_t GetPersistentEventCount() const { return persistentCalls.size(); }
    size_t listenerCount() const { return m_runtime.size(); }

    void Invoke(Args... args) {
        for (const PersistentCall& call : std::vector<PersistentCall>(persistentCalls))
            detail::InvokePersistent(call, std::vector<Arg>{MakeArg(args)...});
        m_runtime.Invoke(args...);
    }

private:
    Callbacks<Args...> m_runtime;
};

}  // namespace engine
