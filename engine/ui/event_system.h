// The pointer event system: each frame, after input and before the updates, every pointer (the
// mouse, or each finger) is hit-tested against the UI graphics, topmost first, and the objects
// under it receive pointer events through the handler interfaces their components implement.
//
// A handler is found on the hit object or, failing that, on the first parent that has one; every
// enabled component of that object that implements the interface receives the event. Events:
//   down        at the press, to the handler of IPointerDownHandler
//   up          at the release, to the object that took the press
//   click       at the release, when it ends on the object that took the press
//   enter/exit  as the pointer comes over or leaves objects (parents included)
//   initialize potential drag, begin drag, drag, end drag
//               to the drag handler under the press: the drag begins once the pointer has moved
//               the drag threshold (10 pixels) from the press, or at once when a press handler set
//               `dragging`; drag moves follow every move; end drag comes at the release.
//   scroll      the mouse wheel (not sent by the input here; for code that forwards it)
// Only the first finger counts unless multi-touch is on.
#pragma once

#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math.h"

namespace engine {

class Camera;
class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Camera> camera;  // none for an overlay canvas, and once the camera is destroyed
    Vec3 worldPosition;
    Vec2 screenPosition;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    float distance = 0;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = -1;  // -1 the mouse, else the finger id
    Vec2 position;
    Vec2 delta;          // since the last frame
    Vec2 pressPosition;
    Vec2 scrollDelta;
    InputButton button = InputButton::Left;
    // Set while a drag is under way; a press handler may set it to start the drag at once.
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // real seconds of the last press

    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    // The cameras of the hits; none once destroyed (the press result is kept across frames).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.SqrLength() > 0; }

    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }

private:
    bool m_used = false;
};

// Handler interfaces, implemented by components next to Component:
//   class MyButton : public Component, public IPointerClickHandler { ... };
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

// Sending events by hand.
class ExecuteEvents {
public:
    // The object (itself or its first parent) with an enabled component implementing H, or none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go);
    // Calls `fn` on every enabled component of `go` implementing H; whether there was one.
    template <class H, class Fn>
    static bool Execute(GameObject* go, Fn&& fn);
    // Execute on the first object up from `go` that has a handler; that object, or none.
    template <class H, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn);

private:
    static bool Wants(Component* c);
    static void Guarded(Component* c, const char* what, const std::function<void()>& fn);
};

class EventSystem final : public System {
public:
    // The event system of the current engine, or none.
    static EventSystem* Current();

    int pixelDragThreshold = 10;
    bool multiTouchEnabled() const { return m_multiTouch; }
    void SetMultiTouchEnabled(bool on) { m_multiTouch = on; }

    // Every graphic under a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
    // Whether the pointer (-1 the mouse, else a finger id) is over a UI element.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The pointer's data while it is known (the mouse always, a finger while it touches).
    const PointerEventData* PointerData(int pointerId) const;

    void OnInput(Engine& engine) override;
    void OnSceneUnloading(Engine&) override;

    EventSystem();
    ~EventSystem() override;

private:
    void ProcessMouse(Engine& engine);
    void ProcessTouches(Engine& engine);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void Update(PointerEventData& data, Vec2 position);

    std::map<int, PointerEventData> m_pointers;
    bool m_multiTouch = false;
    int m_primaryFinger = -1;  // with multi-touch off: the finger that counts
    bool m_mouseSeen = false;
};

// ---- templates ----

template <class H>
GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        for (Component* c : t->gameObject().components())
            if (dynamic_cast<H*>(c) && Wants(c)) return &t->gameObject();
    return nullptr;
}

template <class H, class Fn>
bool ExecuteEvents::Execute(GameObject* go, Fn&& fn) {
    if (!go || go->IsDestroyed()) return false;
    bool any = false;
    for (Component* c : go->components()) {
        H* h = dynamic_cast<H*>(c);
        if (!h || !Wants(c)) continue;
        any = true;
        Ref<Component> alive(c);
        Guarded(c, typeid(H).name(), [&] {
            if (alive) fn(*h);
        });
    }
    return any;
}

template <class H, class Fn>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine
