/*
 * Builds game objects, keeps their component lists, spreads activation down the transform tree,
 * delivers messages by name, searches the loaded objects and passes destruction requests on. The
 * engine adopts each new object, while the object owns its components, with the transform in slot
 * 0. Awake, enable and disable hooks run through the engine, either when a component is attached
 * to an active object or during the activation walk, so each step that follows a hook checks the
 * state again. Searches and broadcasts share one depth-first visitor that starts at the top-level
 * objects or at the object itself.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() = default;

// The transform is wired by hand because Attach copies m_transform into each new component, and
// here there is none yet.
Ref<GameObject> GameObject::Create(std::string name) {
    Engine& e = Engine::Current();
    GameObject& go = e.AdoptObject(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    auto t = std::make_unique<Transform>();
    go.m_transform = t.get();
    t->m_gameObject = &go;
    t->m_transform = t.get();
    t->m_class = &ClassOf<Transform>();
    // Marked as awoken so that a later activation walk does not call Awake on it.
    t->m_awoken = true;
    // Must be the first component: EnsureRectTransform replaces slot 0.
    go.m_components.push_back(std::move(t));
    // Set directly rather than through PropagateActive, since the transform is the only component
    // and there are no children to visit.
    go.m_activeInHierarchy = true;
    e.AddRoot(go);
    return Ref<GameObject>(&go);
}

Ref<GameObject> GameObject::CreateUI(std::string name) {
    Ref<GameObject> go = Create(std::move(name));
    go->EnsureRectTransform();
    return go;
}

// Swaps the plain transform for a new rectangle one in place, and returns the existing one when it
// is already a rectangle. References to the old Transform dangle after the swap.
RectTransform& GameObject::EnsureRectTransform() {
    if (m_transform->isRect()) return *m_transform->AsRect();
    auto rt = std::make_unique<RectTransform>();
    Transform& old = *m_transform;
    rt->m_gameObject = this;
    rt->m_transform = rt.get();
    rt->m_class = &ClassOf<RectTransform>();
    rt->m_awoken = true;
    rt->m_localPosition = old.m_localPosition;
    rt->m_localRotation = old.localRotation();
    rt->m_localScale = old.m_localScale;
    rt->m_parent = old.m_parent;
    rt->m_children = std::move(old.m_children);
    // The children and the parent's list hold raw pointers to the old transform, so both are
    // redirected before it is deleted. The parent's entry is overwritten where it stands, which
    // keeps the sibling order: the second of three children stays second.
    for (Transform* c : rt->m_children) c->m_parent = rt.get();
    if (old.m_parent)
        for (Transform*& c : old.m_parent->m_children)
            if (c == &old) c = rt.get();
    rt->UpdateAnchoredFromLocal();
    rt->MarkDirty();
    RectTransform& ref = *rt;
    // Redirected before the slot is overwritten, because that assignment frees the old transform.
    m_transform = rt.get();
    m_components[0] = std::move(rt);  // the old transform is deleted; its handles read as none
    // Each component caches the transform pointer; without this pass the others would still point
    // at the deleted one.
    for (auto& c : m_components) c->m_transform = m_transform;
    return ref;
}

// Takes ownership and fills in the back pointers before any hook runs, so Awake can already use
// them. On an inactive object, or during an activation walk, no hook is called here:
// PropagateActive does it when it reaches the component.
void GameObject::Attach(std::unique_ptr<Component> owned, const ClassInfo& info) {
    Component& c = *owned;
    c.m_gameObject = this;
    c.m_transform = m_transform;
    c.m_class = &info;
    m_components.push_back(std::move(owned));
    Engine& e = Engine::Current();
    e.RegisterComponent(c);
    if (m_activeInHierarchy && !m_activating) {
        e.CallAwake(c);
        // Awake may have destroyed the component, disabled it or deactivated the object, so all
        // three are checked again before enabling.
        if (!c.IsDestroyed() && m_activeInHierarchy && c.m_enabled) e.CallEnable(c);
    }
}

// Transform types never create a second transform: asking for a rectangle converts the current
// one, and asking for a plain one returns what is there. A class that cannot be created logs an
// error and gives null.
Component* GameObject::AddComponent(const ClassInfo& type) {
    if (type.type() == std::type_index(typeid(RectTransform))) return &EnsureRectTransform();
    if (type.type() == std::type_index(typeid(Transform))) return m_transform;
    if (!type.CanCreate()) {
        Log::Error("Cannot add a component of type '" + type.name() + "' to '" + m_name + "'");
        return nullptr;
    }
    auto owned = type.Create();
    Component* raw = owned.get();
    Attach(std::move(owned), type);
    return raw;
}

// Returns the first match in list order; a component also matches when its class derives from the
// requested one.
Component* GameObject::GetComponent(const ClassInfo& type) const {
    for (auto& c : m_components)
        if (!c->IsDestroyed() && c->classInfo().IsA(type)) return c.get();
    return nullptr;
}

// The result is a separate list, so a caller can loop over it while hooks add components to the
// object.
std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(m_components.size());
    for (auto& c : m_components)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

// Records the object's own flag, and walks the tree only when the effective state can change.
// Under an inactive parent, SetActive(true) just stores the flag; the object wakes when the
// parent's walk gets to it. Once destruction is requested, no walk starts.
void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || m_destroyRequested) {
        m_activeSelf = active;
        return;
    }
    m_activeSelf = active;
    Transform* p = m_transform->parent();
    // An object without a parent counts as having an active one.
    bool parentActive = !p || p->gameObject().m_activeInHierarchy;
    if (parentActive) PropagateActive(active);
}

// Updates this object's components first, then the children whose own flag is set. An object
// already in the wanted state returns at once, along with its whole branch.
void GameObject::PropagateActive(bool nowActive) {
    if (m_activeInHierarchy == nowActive) return;
    m_activeInHierarchy = nowActive;
    Engine& e = Engine::Current();
    // Components added by these hooks are handled by the walk, in order.
    m_activating = true;
    if (nowActive) {
        // Goes by index and rereads the size each time, because a hook can add components and
        // reallocate the vector. It stops as soon as a hook deactivates the object.
        for (size_t i = 0; i < m_components.size() && m_activeInHierarchy; ++i) {
            Component* c = m_components[i].get();
            if (c->IsDestroyed()) continue;
            if (!c->m_awoken) e.CallAwake(*c);
            if (!c->IsDestroyed() && m_activeInHierarchy && c->m_enabled) e.CallEnable(*c);
        }
    } else {
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component* c = m_components[i].get();
            e.routines().StopAll(*c);
            e.CallDisable(*c);
        }
    }
    m_activating = false;
    // Iterates over a copy since hooks may reparent or add children; the parent check below then
    // passes over a child that has moved away.
    for (Transform* child : std::vector<Transform*>(m_transform->m_children)) {
        if (m_activeInHierarchy != nowActive) break;  // changed again by a hook
        GameObject& cg = child->gameObject();
        // A child awaiting its own destruction is left out, unless this object is being destroyed
        // too.
        bool skip = cg.m_destroyRequested && !m_destroyRequested;
        if (cg.m_activeSelf && !skip && child->parent() == m_transform) cg.PropagateActive(nowActive);
    }
}

void GameObject::SendMessage(std::string_view name, const Arg& arg, bool requireReceiver) {
    bool received = false;
    if (m_activeInHierarchy) {
        for (Component* c : components()) {
            bool called = false;
            // The flag is set only when Call returns, so a call that throws does not count as
            // received.
            Engine::Guard(c, "SendMessage", [&] { called = c->classInfo().Call(*c, name, arg); });
            received |= called;
        }
    }
    if (!received && requireReceiver)
        Log::Error("SendMessage " + std::string(name) + " has no receiver! (object '" + m_name + "', argument " +
                   arg.Describe() + ")");
}

// The visitor returns false to keep the walk going through the whole branch. An inactive object
// ends its branch, so broadcasting from one reaches nobody and logs the error if a receiver is
// required.
void GameObject::BroadcastMessage(std::string_view name, const Arg& arg, bool requireReceiver) {
    bool received = false;
    detail::VisitDepthFirst(*this, false, [&](const GameObject& go) {
        for (Component* c : go.components()) {
            bool called = false;
            Engine::Guard(c, "BroadcastMessage", [&] { called = c->classInfo().Call(*c, name, arg); });
            received |= called;
        }
        return false;
    });
    if (!received && requireReceiver)
        Log::Error("BroadcastMessage " + std::string(name) + " has no receiver! (object '" + m_name + "')");
}

// A slash anywhere selects path lookup: "Canvas/Panel" splits into the top-level name "Canvas" and
// the remainder "Panel", which is searched from that transform. A leading slash is merely dropped,
// as paths start at the top level anyway. Without a slash, the first active name match in
// depth-first order wins.
Ref<GameObject> GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.find('/') != std::string_view::npos) {
        bool rootOnly = nameOrPath.front() == '/';
        std::string_view path = rootOnly ? nameOrPath.substr(1) : nameOrPath;
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* root : RootObjects()) {
            // Several top-level objects may share a name, so a failed lookup under one moves on to
            // the next.
            if (root->name() != first || !root->activeInHierarchy()) continue;
            Transform* t = root->transform().Find(rest);
            if (t && t->gameObject().activeInHierarchy()) return Ref<GameObject>(&t->gameObject());
        }
        return {};
    }
    Ref<GameObject> found;
    for (GameObject* root : RootObjects()) {
        detail::VisitDepthFirst(*root, false, [&](const GameObject& go) {
            if (go.name() == nameOrPath) found = const_cast<GameObject*>(&go);
            return static_cast<bool>(found);
        });
        if (found) break;
    }
    return found;
}

Ref<GameObject> GameObject::FindIncludingInactive(std::string_view name) {
    Ref<GameObject> found;
    for (GameObject* root : RootObjects()) {
        detail::VisitDepthFirst(*root, true, [&](const GameObject& go) {
            if (go.name() == name) found = const_cast<GameObject*>(&go);
            return static_cast<bool>(found);
        });
        if (found) break;
    }
    return found;
}

// Collects every tagged object before taking the first, so it costs a full walk even when the
// match comes early.
Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? Ref<GameObject>{} : all.front();
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> out;
    for (GameObject* root : RootObjects())
        detail::VisitDepthFirst(*root, false, [&](const GameObject& go) {
            if (go.CompareTag(tag)) out.emplace_back(const_cast<GameObject*>(&go));
            return false;
        });
    return out;
}

// Only the top-level object's flag counts, so reparenting can change the answer for a whole
// branch.
bool GameObject::IsPersistent() const {
    return const_cast<Transform&>(transform()).root().gameObject().m_persistent;
}

Scene GameObject::scene() const {
    // Handle -1 is not 0, so this scene reads as valid, and it compares equal for all persistent
    // objects.
    if (IsPersistent()) return Scene{-1, "DontDestroyOnLoad", -1};
    return Engine::Current().activeScene();
}

std::vector<GameObject*> RootObjects() { return Engine::Current().RootObjects(); }

// Accepts an object or one of its components. The flag is set on that very object, so marking a
// child has no effect while it sits under an unmarked top-level object.
void DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = &c->gameObject();
    if (!go || go->IsDestroyed()) return;
    go->m_persistent = true;
}

// Null and already destroyed objects are ignored, so repeated calls do no harm. A zero or negative
// delay makes the request now.
void Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    Engine& e = Engine::Current();
    if (delay > 0) e.ScheduleDestroy(*object, delay);
    else e.RequestDestroy(*object);
}

void Destroy(const Ref<Object>& object, float delay) { Destroy(object.get(), delay); }

// Objects that are neither a game object nor a component are left alone.
void DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    Engine& e = Engine::Current();
    if (auto* go = dynamic_cast<GameObject*>(object)) e.DestroyNow(*go);
    else if (auto* c = dynamic_cast<Component*>(object)) e.DestroyNow(*c);
}

}  // namespace engine
