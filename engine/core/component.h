// Components: the behaviour attached to game objects.
//
// Hooks, in the order the engine calls them for one component:
//   Awake      once, when the object is first active (inside Instantiate/AddComponent/SetActive)
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first Update (at the start of the next frame's updates)
//   FixedUpdate / Update / LateUpdate   while enabled on an active object
//   OnDisable  each time it stops being enabled or active, and before destruction
//   OnDestroy  once, at the end of the frame in which it (or its object) was destroyed,
//              for components that were awake
// Hooks are public virtuals so the engine can tell which a class overrides; subclasses may
// declare their overrides private or protected. Only the engine calls them.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/arg.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
// Declared here so every component header can name its Bind; the binders belong to the data
// module (engine/data/bind.h and engine/data/codec.h).
template <class T>
class ClassBinder;
template <class S>
class RecordBinder;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const { return *m_transform; }
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    const ClassInfo& classInfo() const { return *m_class; }

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // Routines run on this component and stop with its object.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls of one of this component's own operations by name (see the registry).
    void Invoke(std::string operation, float delay);
    void InvokeRepeating(std::string operation, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation = {}) const;

    // By-name message to every component of this object (see GameObject::SendMessage).
    void SendMessage(std::string_view operation, const Arg& arg = {}, bool requireReceiver = true) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The rectangle of this object's RectTransform changed size or place in its parent.
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}

    // Whether the component was awakened and started; for the engine and tests.
    bool awake() const { return m_awoken; }
    bool started() const { return m_started; }
    // Started and live, not destroyed: the per-frame hooks are called.
    bool hooksRun() const { return m_hooksRun; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    friend GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf);

    GameObject* m_gameObject = nullptr;  // owner; outlives the component
    Transform* m_transform = nullptr;    // the owner's, kept here for the per-frame updates
    const ClassInfo* m_class = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // OnEnable ran and OnDisable has not
    bool m_hooksRun = false;  // started and live: the per-frame hooks are called
    bool m_destroyCalled = false;
    static constexpr uint32_t kNoHookSlot = UINT32_MAX;
    // Places in the engine's lists of Update, LateUpdate and FixedUpdate (the bits of kHook...).
    uint32_t m_hookSlots[3] = {kNoHookSlot, kNoHookSlot, kNoHookSlot};
};

template <class T>
constexpr uint32_t HookMaskOf() {
    // A hook that is not visible from here was overridden (privately); one whose member pointer
    // still has Component's type was not.
    uint32_t mask = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    } else {
        mask |= kHookUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    } else {
        mask |= kHookLateUpdate;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    } else {
        mask |= kHookFixedUpdate;
    }
    return mask;
}

namespace detail {

// Logs what a call made for `who` threw (Engine::LogException, engine.cpp).
void ReportException(const Component* who, const char* what, const char* message);

// Calls `fn`, catching and logging anything it throws as coming from `who` (Engine::Guard).
template <class Fn>
void Guarded(const Component* who, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportException(who, what, e.what());
    } catch (...) {
        ReportException(who, what, "unknown exception");
    }
}

template <uint32_t Bit>
constexpr const char* kHookName = Bit == kHookUpdate ? "Update" : Bit == kHookLateUpdate ? "LateUpdate" : "FixedUpdate";

// Whether T's override of the hook can be called directly, without the virtual call: it must be
// visible here (a private override is called through the base).
template <class T, uint32_t Bit>
constexpr bool kDirectHook = !std::is_same_v<T, Component> &&
                             (Bit == kHookUpdate        ? requires(T& t) { t.T::Update(); }
                              : Bit == kHookLateUpdate ? requires(T& t) { t.T::LateUpdate(); }
                                                       : requires(T& t) { t.T::FixedUpdate(); });

template <class T, uint32_t Bit>
void CallHook(T& c) {
    if constexpr (!kDirectHook<T, Bit>) {
        Component& base = c;  // virtual
        if constexpr (Bit == kHookUpdate) base.Update();
        else if constexpr (Bit == kHookLateUpdate) base.LateUpdate();
        else base.FixedUpdate();
    } else if constexpr (Bit == kHookUpdate) {
        c.T::Update();
    } else if constexpr (Bit == kHookLateUpdate) {
        c.T::LateUpdate();
    } else {
        c.T::FixedUpdate();
    }
}

}  // namespace detail

// A HookRunner: calls the hook on each component of [begin, end) whose hooks still run, in order.
// T is the components' exact class (Component for any class, through the virtual call); a run of
// many components of one class then costs no virtual call and no look at their vtables.
template <class T, uint32_t Bit>
void RunHookSlots(std::vector<Component*>& list, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        Component* c = list[i];  // the list is read again: a hook may add to it
        if (!c || !c->hooksRun()) continue;  // gone, or disabled or destroyed by an earlier hook
        detail::Guarded(c, detail::kHookName<Bit>, [c] { detail::CallHook<T, Bit>(static_cast<T&>(*c)); });
    }
}

template <class T>
ClassInfo& Registry::Ensure() {
    auto it = m_byType.find(std::type_index(typeid(T)));
    if (it != m_byType.end()) return *it->second;
    ClassInfo& info = EnsureEntry(std::type_index(typeid(T)), typeid(T));
    constexpr uint32_t mask = HookMaskOf<T>();
    info.m_hookMask = mask;
    if constexpr ((mask & kHookUpdate) != 0) info.m_hookRunners[HookSlotOf(kHookUpdate)] = &RunHookSlots<T, kHookUpdate>;
    if constexpr ((mask & kHookLateUpdate) != 0)
        info.m_hookRunners[HookSlotOf(kHookLateUpdate)] = &RunHookSlots<T, kHookLateUpdate>;
    if constexpr ((mask & kHookFixedUpdate) != 0)
        info.m_hookRunners[HookSlotOf(kHookFixedUpdate)] = &RunHookSlots<T, kHookFixedUpdate>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.m_factory = [] { return std::unique_ptr<Component>(new T()); };
    }
    return info;
}

}  // namespace engine
