/*
 * Turns mouse and touch input into pointer events on UI objects. For each pointer, Update finds
 * the topmost graphic under it, then ProcessPress, ProcessMove and ProcessDrag compare that with
 * the state kept in the pointer's PointerEventData and send down, up, click, drag, enter and exit
 * events. Ray casts read the canvases' drawing lists, so the canvases must be updated before
 * OnInput runs. Handlers may destroy objects or change the hierarchy, so stored references are
 * read again between sends.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_util.h"

namespace engine {

// ---- ExecuteEvents ----

bool ExecuteEvents::Wants(Component* c) { return c && !c->IsDestroyed() && c->isActiveAndEnabled(); }

void ExecuteEvents::Guarded(Component* c, const char* what, const std::function<void()>& fn) {
    Engine::Guard(c, what, fn);
}

namespace {

// Binds the event data to one handler method, so callers only name the interface and the method.
template <class H, class M>
void Send(GameObject* go, PointerEventData& data, M method) {
    ExecuteEvents::Execute<H>(go, [&](H& h) { (h.*method)(data); });
}

// Stored objects may be gone by the time they are used, so callers test the result for null.
GameObject* Live(const Ref<GameObject>& r) { return r.get(); }

// Where the ray meets the rectangle's plane, when that is inside the rectangle's world box (a
// quick test before the exact one).
std::optional<Vec3> RayOnRect(const RectTransform& rt, Vec3 origin, Vec3 dir) {
    const Mat4& m = rt.localToWorldMatrix();
    Vec3 normal = m.MultiplyVector({0, 0, 1});
    float denom = Vec3::Dot(dir, normal);
    // The ray runs parallel to the plane and has no single meeting point.
    if (std::fabs(denom) < 1e-12f) return std::nullopt;
    Vec3 w = origin + dir * (Vec3::Dot(m.GetColumn3(3) - origin, normal) / denom);
    Rect r = rt.rect();
    Vec3 c[4] = {m.MultiplyPoint({r.xMin(), r.yMin(), 0}), m.MultiplyPoint({r.xMin(), r.yMax(), 0}),
                 m.MultiplyPoint({r.xMax(), r.yMax(), 0}), m.MultiplyPoint({r.xMax(), r.yMin(), 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // The tolerance grows with the box so rounding does not lose hits on the edge: a box 400 wide
    // allows 0.04, and a tiny one still allows 0.0001.
    const float eps = 1e-4f * std::max({1.0f, std::fabs(x1 - x0), std::fabs(y1 - y0)});
    if (w.x < x0 - eps || w.x > x1 + eps || w.y < y0 - eps || w.y > y1 + eps) return std::nullopt;
    return w;
}

// Finds the nearest shared ancestor, which is `a` itself when `b` lies below it. Null when either
// is null or they have no ancestor in common.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* x = &a->transform(); x; x = x->parent())
        for (Transform* y = &b->transform(); y; y = y->parent())
            if (x == y) return &x->gameObject();
    return nullptr;
}

}  // namespace

Camera* PointerEventData::enterEventCamera() const { return pointerCurrentRaycast.camera.get(); }
Camera* PointerEventData::pressEventCamera() const { return pointerPressRaycast.camera.get(); }

// ---- EventSystem ----

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<EventSystem>() : nullptr;
}

// Lists the graphics under a screen point, topmost first. It works from the drawing order of each
// canvas's last update, so a graphic added since then is not found.
std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<RaycastResult> out;
    CanvasSystem* cs = CanvasSystem::Current();
    if (!cs) return out;
    for (Canvas* canvas : cs->canvases()) {
        // Graphics of such a canvas are in the list of a canvas above it.
        if (!canvas->drawsItself()) continue;
        Camera* cam = canvas->eventCamera();
        int layer = SortingLayer::GetLayerValueFromID(canvas->sortingLayerID());
        // Measured along the camera's forward direction, not in a straight line, so a canvas off
        // to the side is not counted as farther.
        float distance = cam ? Vec3::Dot(canvas->transform().position() - cam->transform().position(),
                                         cam->transform().forward())
                             : 0;
        if (cam && distance < 0) continue;  // behind the camera
        Vec3 origin = cam ? cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0}) : Vec3{screenPoint.x, screenPoint.y, 0};
        Vec3 dir = cam ? cam->transform().forward() : Vec3{0, 0, 1};
        for (const Canvas::Entry& e : canvas->drawOrder()) {
            Graphic* g = e.graphic.get();
            // The list may be older than the graphic's present state, so enabled and active are
            // tested again. A negative depth means a mask has hidden it.
            if (!g || !g->raycastTarget() || g->depth() < 0 || !g->isActiveAndEnabled()) continue;
            auto world = RayOnRect(g->rectTransform(), origin, dir);
            // The clip is a world xy rectangle, so it is compared with the world point and not the
            // screen point.
            if (!world || (e.clip && !e.clip->Contains(world->xy()))) continue;
            // The climb through the groups and the graphic's exact test come last, after the box
            // test has dropped most misses.
            if (!CanvasGroup::GroupsAllowRaycasts(g->gameObject()) || !g->Raycast(screenPoint, cam)) continue;
            RaycastResult r;
            r.gameObject = Ref<GameObject>(&g->gameObject());
            r.graphic = Ref<Graphic>(g);
            r.camera = Ref<Camera>(cam);
            r.worldPosition = *world;
            r.screenPosition = screenPoint;
            r.depth = g->depth();
            r.sortingLayer = layer;
            r.sortingOrder = canvas->sortingOrder();
            r.distance = distance;
            out.push_back(r);
        }
    }
    // Sorting layer and order outweigh distance: a canvas with order 5 is hit before one with
    // order 0, even when it is farther away. Depth is an index within one canvas, so it comes
    // last. Full ties keep the order in which the canvases were enabled.
    std::stable_sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.depth > b.depth;
    });
    return out;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A tracked pointer answers from its last ray cast, without a new one.
    if (const PointerEventData* d = PointerData(pointerId)) return d->pointerCurrentRaycast.isValid();
    // Not tracked (a finger ignored while multi-touch is off, a phone's mouse): look now.
    if (pointerId < 0) return !RaycastAll(Input::mousePosition().xy()).empty();
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Touch t = Input::GetTouch(i); t.fingerId == pointerId) return !RaycastAll(t.position).empty();
    return false;
}

// The canvas system has updated the canvases just before (it is installed first).
void EventSystem::OnInput(Engine& engine) {
    ProcessTouches(engine);
    // The mouse waits until no touches are reported, so a platform that also presents a finger as
    // a mouse does not get the events twice.
    if (Input::touchCount() == 0 && !Application::isMobilePlatform()) ProcessMouse(engine);
}

// Pointers are dropped without up, exit or end-drag events. Clearing m_mouseSeen makes the next
// mouse position count as the first.
void EventSystem::OnSceneUnloading(Engine&) {
    m_pointers.clear();
    m_primaryFinger = -1;
    m_mouseSeen = false;
}

// The delta must be taken before the position is overwritten. An empty result replaces the old hit
// when nothing is under the pointer.
void EventSystem::Update(PointerEventData& data, Vec2 position) {
    data.Reset();
    data.delta = position - data.position;
    data.position = position;
    auto hits = RaycastAll(position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::ProcessMouse(Engine& engine) {
    // The mouse lives under key -1 and its entry stays between frames, so click count and hover
    // carry on.
    PointerEventData& data = m_pointers[-1];
    data.pointerId = -1;
    data.button = PointerEventData::InputButton::Left;
    Vec2 position = Input::mousePosition().xy();
    // Starting from the present position makes the first delta zero instead of a jump from the
    // origin.
    if (!m_mouseSeen) data.position = position;
    m_mouseSeen = true;
    Update(data, position);
    (void)engine;
    // The press goes before the drag, so a button that goes down this frame already has its drag
    // target when ProcessDrag runs.
    ProcessPress(data, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    ProcessMove(data);
    ProcessDrag(data);
}

void EventSystem::ProcessTouches(Engine&) {
    std::set<int> seen;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        bool pressed = t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // With multi-touch off, the first finger to begin becomes the primary one and the rest are
        // ignored until it ends.
        if (!m_multiTouch) {
            if (m_primaryFinger < 0 && pressed) m_primaryFinger = t.fingerId;
            if (t.fingerId != m_primaryFinger) continue;
        }
        seen.insert(t.fingerId);
        auto found = m_pointers.find(t.fingerId);
        if (found == m_pointers.end()) {
            if (!pressed) continue;  // a finger that was down before we looked
            found = m_pointers.emplace(t.fingerId, PointerEventData{}).first;
            found->second.pointerId = t.fingerId;
            found->second.position = t.position;
        }
        PointerEventData& data = found->second;
        Update(data, t.position);
        ProcessPress(data, pressed, released, true);
        // ProcessPress has already sent the exits for a lifted finger; a move now would enter the
        // objects again.
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // `data` refers into the map, so it must not be used after this.
            m_pointers.erase(t.fingerId);
            if (t.fingerId == m_primaryFinger) m_primaryFinger = -1;
        }
    }
    // Fingers that vanished without an end leave quietly.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        // Only fingers are swept; the mouse's key is negative. They get their exit events, but no
        // up, click or end-drag.
        if (it->first >= 0 && !seen.count(it->first)) {
            HandleEnterExit(it->second, nullptr);
            if (it->first == m_primaryFinger) m_primaryFinger = -1;
            it = m_pointers.erase(it);
        } else {
            ++it;
        }
    }
}

// Press is handled before release, so a button that goes down and up within one frame still
// clicks. On release the order is up, click, end-drag, then the hover change.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool isTouch) {
    GameObject* current = Live(data.pointerCurrentRaycast.gameObject);
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // A finger has no hover before it lands, so its enter events are sent ahead of the down
        // event.
        if (isTouch && current != Live(data.pointerEnter)) HandleEnterExit(data, current);

        GameObject* press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(current);
        if (press) Send<IPointerDownHandler>(press, data, &IPointerDownHandler::OnPointerDown);
        else press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);

        float now = static_cast<float>(Engine::Current().time().unscaledTime);
        // Presses on one object at 10.0 and 10.2 seconds count 1 and 2; another at 10.6 comes 0.4
        // after the last and starts again at 1. Unscaled time keeps this independent of the game's
        // time scale.
        if (press && press == Live(data.lastPress) && now - data.clickTime < 0.3f) ++data.clickCount;
        else data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = Ref<GameObject>(press);
        data.rawPointerPress = Ref<GameObject>(current);
        data.lastPress = Ref<GameObject>(press);

        // The drag target is looked up on its own and may differ from the pressed object, as with
        // a button inside a scroll view.
        GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        data.pointerDrag = Ref<GameObject>(drag);
        if (drag)
            Send<IInitializePotentialDragHandler>(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        if (GameObject* press = Live(data.pointerPress))
            Send<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // Read again because the up handler may have destroyed the object. A click needs the same
        // handler under the pointer at release as at press, so sliding off a button before letting
        // go gives none.
        GameObject* press = Live(data.pointerPress);
        if (press && press == clickHandler && data.eligibleForClick)
            Send<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // End-drag goes only to a drag that really began; a press within the threshold ends
        // without one.
        if (GameObject* drag = Live(data.pointerDrag); drag && data.dragging)
            Send<IEndDragHandler>(drag, data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
        if (isTouch) {
            HandleEnterExit(data, nullptr);
        } else if (current != Live(data.pointerEnter)) {
            // Leaving everything first means that ancestors shared by the old and new objects also
            // get an exit and a new enter.
            HandleEnterExit(data, nullptr);
            HandleEnterExit(data, current);
        }
    }
}

void EventSystem::ProcessMove(PointerEventData& data) {
    HandleEnterExit(data, Live(data.pointerCurrentRaycast.gameObject));
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = Live(data.pointerDrag);
    // A pointer at rest sends no drag events, even in the middle of a drag.
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 8) gives 36
        // + 64 = 100 and just starts the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).SqrLength() >= threshold * threshold) {
            Send<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
            // Set after the send, so the begin handler still sees dragging as false.
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // When the drag belongs to another object than the press, the press is ended with an up event
    // and can no longer click. When they are the same object, a click on release stays possible.
    if (GameObject* press = Live(data.pointerPress); press != drag) {
        if (press) Send<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again, as the handlers called above may have destroyed the target.
    if ((drag = Live(data.pointerDrag))) Send<IDragHandler>(drag, data, &IDragHandler::OnDrag);
}

// Moves the hover from the old object to the new one. Exits run from the old object upwards and
// enters from the new one upwards, both stopping below the nearest shared ancestor: going from B
// to its sibling C under A, B exits, C enters and A hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    if (!newEnter || !Live(data.pointerEnter)) {
        // Loops over a copy, because a handler may cause the hovered list to change.
        for (const Ref<GameObject>& h : std::vector<Ref<GameObject>>(data.hovered))
            if (GameObject* go = h.get()) Send<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    // Null here means the old object is gone or there was none; there is then no shared root, and
    // the enters below run to the top.
    GameObject* old = Live(data.pointerEnter);
    if (old == newEnter) return;
    GameObject* root = CommonRoot(old, newEnter);
    if (old) {
        for (Transform* t = &old->transform(); t; t = t->parent()) {
            if (root && &root->transform() == t) break;
            GameObject* go = &t->gameObject();
            Send<IPointerExitHandler>(go, data, &IPointerExitHandler::OnPointerExit);
            std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return h.get() == go || !h; });
        }
    }
    // Stored before the enter events go out, so their handlers see the new object.
    data.pointerEnter = Ref<GameObject>(newEnter);
    // When the new object is itself an ancestor of the old one it is the root, so nothing is
    // entered twice.
    for (Transform* t = &newEnter->transform(); t && &t->gameObject() != root; t = t->parent()) {
        GameObject* go = &t->gameObject();
        Send<IPointerEnterHandler>(go, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(go);
    }
}

}  // namespace engine
