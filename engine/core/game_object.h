// Game objects: a name, tag, layer, active flag, a transform and a list of components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;

struct Scene {
    int handle = 0;  // 0: none
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return handle != 0; }
    bool operator==(const Scene& o) const { return handle == o.handle; }
};

class GameObject final : public Object {
public:
    // A new object at the top of the active scene, active, with a plain or rectangle transform.
    static Ref<GameObject> Create(std::string name = "GameObject");
    static Ref<GameObject> CreateUI(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const override { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *m_transform; }
    // Replaces a plain transform by a rectangle transform keeping the local pose (UI components
    // need one); handles to the old transform read as none afterwards.
    RectTransform& EnsureRectTransform();

    template <class T>
    Ref<T> AddComponent();
    // Adds a component of a registered class; none when the class cannot be created.
    Component* AddComponent(const ClassInfo& type);

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    // Self first, then the descendants depth-first; inactive objects only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then the parents.
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponent(const ClassInfo& type) const;
    // Components not being destroyed, in order (the transform first).
    std::vector<Component*> components() const;

    // Calls the operation `name` on every component of this object that has one accepting the
    // argument, at once. An inactive object receives nothing. When no component received it and
    // `requireReceiver` is set, an error is logged; the sender goes on either way.
    void SendMessage(std::string_view name, const Arg& arg = {}, bool requireReceiver = true);
    // The same to this object and every active descendant.
    void BroadcastMessage(std::string_view name, const Arg& arg = {}, bool requireReceiver = true);

    // Finding in the loaded scenes and the persistent objects.
    // An active object by name, or by slash path from a top-level object ("Canvas/Panel").
    static Ref<GameObject> Find(std::string_view nameOrPath);
    static Ref<GameObject> FindIncludingInactive(std::string_view name);
    static Ref<GameObject> FindWithTag(std::string_view tag);
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    // Kept across scene loads (the setting of the top-level object counts).
    bool IsPersistent() const;
    Scene scene() const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(Object* object);
    friend GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf);

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component, const ClassInfo& info);
    void PropagateActive(bool nowActive);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_persistent = false;
    bool m_destroyRequested = false;
    bool m_activating = false;  // in the middle of an activation walk
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    size_t m_engineIndex = 0;
};

// Marks an object (or a component's object) to be kept across scene loads.
void DontDestroyOnLoad(Object* object);

// Requests destruction: handles read as none at once; hooks run and memory goes at the frame's end.
// With a delay, the request is made that many seconds of game time later.
void Destroy(Object* object, float delay = 0);
void Destroy(const Ref<Object>& object, float delay = 0);
template <class T>
void Destroy(const Ref<T>& object, float delay = 0) {
    Destroy(static_cast<Object*>(object.get()), delay);
}
// Destroys at once, running the hooks now. Prefer Destroy.
void DestroyImmediate(Object* object);

// Finds components of a type among the loaded objects, depth-first from the top-level objects.
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----

template <class T>
Ref<T> GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_base_of_v<RectTransform, T>) {
        return Ref<T>(&EnsureRectTransform());
    } else {
        static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned), ClassOf<T>());
        return Ref<T>(raw);
    }
}

template <class T>
Ref<T> GameObject::GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return Ref<T>(m_transform);
    } else {
        for (auto& c : m_components)
            if (!c->IsDestroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) return Ref<T>(p);
        return {};
    }
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
    std::vector<Ref<T>> out;
    for (auto& c : m_components)
        if (!c->IsDestroyed())
            if (auto* p = dynamic_cast<T*>(c.get())) out.emplace_back(p);
    return out;
}

namespace detail {
template <class Fn>
bool VisitDepthFirst(const GameObject& go, bool includeInactive, Fn&& fn) {
    if (!includeInactive && !go.activeInHierarchy()) return false;
    if (fn(go)) return true;
    for (Transform* child : go.transform().children())
        if (VisitDepthFirst(child->gameObject(), includeInactive, fn)) return true;
    return false;
}
}  // namespace detail

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    Ref<T> found;
    detail::VisitDepthFirst(*this, includeInactive, [&](const GameObject& go) {
        found = go.GetComponent<T>();
        return static_cast<bool>(found);
    });
    return found;
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    detail::VisitDepthFirst(*this, includeInactive, [&](const GameObject& go) {
        for (auto& r : go.GetComponents<T>()) out.push_back(r);
        return false;
    });
    return out;
}

template <class T>
Ref<T> GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.activeInHierarchy()) continue;
        if (auto r = go.GetComponent<T>()) return r;
    }
    return {};
}

template <class T>
Ref<T> Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return m_gameObject->GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject->GetComponentInParent<T>(includeInactive);
}

std::vector<GameObject*> RootObjects();

template <class T>
Ref<T> FindObjectOfType(bool includeInactive) {
    for (GameObject* root : RootObjects())
        if (auto r = root->GetComponentInChildren<T>(includeInactive)) return r;
    return {};
}

template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive) {
    std::vector<Ref<T>> out;
    for (GameObject* root : RootObjects())
        for (auto& r : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(r);
    return out;
}

}  // namespace engine
