/*
 * Runs one engine's frame and keeps the books on its objects. Step makes the engine current,
 * advances the clock, then calls systems, component hooks and routines in a fixed order.
 * Components enter the hook lists through RegisterComponent, and CallEnable queues their Start.
 * Destruction has two stages: RequestDestroy makes ids invalid and queues the object, and
 * ProcessDestroyQueue later runs the last hooks, unlinks and frees. Hook slots are nulled during
 * the frame and closed up at its end, so hooks may destroy components while a list is being
 * walked.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <typeindex>
#include <typeinfo>

#include "engine/core/log.h"

namespace engine {

// Numbers run 0, 1, 2 and on for the whole process, not per engine, so an engine's slot table can
// have gaps; AddService fills those with null. The counter is atomic so that two threads can't
// draw the same number.
size_t detail::NewServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Engine::Engine(EngineOptions options)
    : m_options(std::move(options)),
      m_routines(m_time) {
    // Remembers the engine that was current, so that destroying this one can hand control back to
    // it.
    m_previous = s_current;
    MakeCurrent(this);
}

Engine::~Engine() {
    Engine* saved = s_current;
    // Hooks that run during teardown must find this engine through Current(), even when another
    // one was current.
    MakeCurrent(this);
    // Objects go first, while the systems and services their OnDisable and OnDestroy may use still
    // exist.
    DestroyAllObjects();
    m_routines.StopAll();
    m_systems.clear();
    m_systemIndex.clear();
    while (!m_services.empty()) {
        // Services go in reverse order of adding, so a later one may still use an earlier one
        // while it is torn down. The slot is nulled first, so a lookup no longer finds the service
        // being destroyed.
        m_serviceSlots[m_services.back().slot] = nullptr;
        m_services.pop_back();
    }
    // If this engine was the current one, the one it replaced takes over; otherwise the caller's
    // current engine stays.
    MakeCurrent(saved == this ? m_previous : saved);
}

void Engine::MakeCurrent(Engine* engine) {
    s_current = engine;
    // The engine and the static clock must change together, or Time would read another engine's
    // state.
    Time::s_current = engine ? &engine->m_time : nullptr;
}

Engine& Engine::Current() {
    // Calling this without an engine is a programming error; code that may run without one uses
    // CurrentOrNull.
    assert(s_current && "no engine is running");
    return *s_current;
}

void detail::ReportException(const Component* who, const char* what, const char* message) {
    Engine::LogException(who, what, message);
}

void Engine::LogException(const Component* who, const char* what, const char* message) {
    std::string text = "Exception in ";
    // Class and object name are read only from a component not yet destroyed. A Start that throws
    // gives "Exception in Door.Start of 'Gate': ..." for a component of class Door on an object
    // named Gate.
    if (who && !who->IsDestroyed()) {
        text += who->classInfo().name() + "." + what + " of '" + who->name() + "'";
    } else if (who) {
        text += std::string(what) + " of a destroyed component";
    } else {
        text += what;
    }
    text += ": ";
    text += message;
    Log::Error(text);
}

// ---- frame ----

void Engine::Step(double deltaSeconds) {
    // Restored at the end, so a hook of one engine may step another and still find its own engine
    // current afterwards.
    Engine* saved = s_current;
    MakeCurrent(this);
    m_inFrame = true;

    RunPosted();
    for (auto& s : m_services) s.service->OnFrameStart(*this);

    // A negative delta counts as 0, so the clock doesn't run backwards.
    double dt = std::max(0.0, deltaSeconds);
    m_time.frameCount++;
    m_time.unscaledDeltaTime = static_cast<float>(dt);
    m_time.unscaledTime += dt;
    // The cap applies before the scale and only to game time. With a cap of 0.1 and a scale of 2,
    // a 0.5 s frame moves time by 0.2 but unscaledTime by 0.5.
    double scaled = std::min<double>(dt, m_time.maximumDeltaTime) * m_time.timeScale;
    m_time.deltaTime = static_cast<float>(scaled);
    m_time.time += scaled;

    for (auto& s : m_systems) s->OnInput(*this);
    RunFixedSteps();
    RunStarts();
    RunHook(kHookUpdate);
    m_routines.RunFramePhase();
    for (auto& s : m_systems) s->OnUpdate(*this);
    RunHook(kHookLateUpdate);
    for (auto& s : m_systems) s->OnDraw(*this);
    m_routines.RunEndOfFrame();
    for (auto& s : m_systems) s->OnEndFrame(*this);
    // Destruction comes before compaction, so the slots it nulls are closed up in the same frame.
    // Compaction renumbers slots and must not happen while RunHook is walking a list.
    ProcessDestroyQueue();
    CompactBehaviours();

    m_inFrame = false;
    MakeCurrent(saved);
}

void Engine::StepFrames(int frames, double deltaSeconds) {
    for (int i = 0; i < frames; ++i) Step(deltaSeconds);
}

void Engine::StepSeconds(double seconds) {
    // The small margin keeps rounding in the summed frame times from costing an extra frame. Zero
    // or negative seconds run no frame.
    double end = m_time.unscaledTime + seconds - 1e-9;
    while (m_time.unscaledTime < end) Step(1.0 / 60.0);
}

bool Engine::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
    // The predicate is tested before each frame and once more after the last, so a limit of 0
    // still tests it once.
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        Step();
    }
    return predicate();
}

void Engine::RunFixedSteps() {
    const double step = m_time.fixedDeltaTime;
    // A step of zero would never let fixedTime catch up, and the loop below would not end.
    if (step <= 0) return;
    float savedDelta = m_time.deltaTime;
    // Takes whole steps only and leaves the rest for later frames. With a step of 0.02, a first
    // frame of 0.05 runs two steps, to 0.04, and carries 0.01 over. The margin admits a step that
    // rounding left a hair short.
    while (m_time.fixedTime + step <= m_time.time + 1e-9) {
        m_time.fixedTime += step;
        m_time.fixedStepCount++;
        m_time.inFixedStep = true;
        // Hooks in a fixed step read the step's length as deltaTime; the frame's own value returns
        // after each step.
        m_time.deltaTime = m_time.fixedDeltaTime;
        RunHook(kHookFixedUpdate);
        for (auto& s : m_systems) s->OnFixedStep(*this);
        m_routines.RunFixedStep();
        m_time.inFixedStep = false;
        m_time.deltaTime = savedDelta;
    }
}

void Engine::RunStarts() {
    // Starts may create components that start in this same pass.
    for (size_t i = 0; i < m_pendingStart.size(); ++i) {
        // The pointer is taken out first because Start may grow the vector. Destroyed components
        // read as null, doubly queued ones are already started, and disabled ones are dropped
        // here, to be queued again by CallEnable.
        Component* c = m_pendingStart[i].get();
        if (!c || c->m_started || !c->m_live) continue;
        c->m_started = true;
        // Opens the per-frame hooks. It is set before Start so that a component disabling itself
        // there stays off.
        c->m_hooksRun = true;
        Guard(c, "Start", [c] { c->Start(); });
    }
    m_pendingStart.clear();
}

void Engine::RunHook(uint32_t bit) {
    // Components added by the hooks join the list but wait for the next frame.
    HookList& list = m_hookLists[HookSlotOf(bit)];
    const size_t n = list.slots.size();
    for (size_t r = 0; r < list.runs.size(); ++r) {
        const HookRun run = list.runs[r];  // a copy: the hooks may add runs
        // Runs that begin at or past the starting size hold only newcomers. A run that grew is
        // cut: with n = 5, a run of 3 to 7 calls slots 3 and 4.
        if (run.begin >= n) break;
        run.runner(list.slots, run.begin, std::min<size_t>(run.end, n));
    }
}

namespace {

// The runner for a component: its class's, when the component is of exactly that class.
HookRunner RunnerFor(const Component& c, size_t hookSlot) {
    // Indexed by hook slot, so the order of entries must match HookSlotOf.
    constexpr HookRunner kVirtual[kHookKinds] = {&RunHookSlots<Component, kHookUpdate>,
                                                 &RunHookSlots<Component, kHookLateUpdate>,
                                                 &RunHookSlots<Component, kHookFixedUpdate>};
    HookRunner own = c.classInfo().hookRunner(hookSlot);
    // A subclass without class info of its own reports its base's, whose runner would miss the
    // subclass's overrides; such components go through the virtual calls.
    return own && std::type_index(typeid(c)) == c.classInfo().type() ? own : kVirtual[hookSlot];
}

}  // namespace

void Engine::AppendHook(HookList& list, Component& c, size_t hookSlot) {
    const auto slot = static_cast<uint32_t>(list.slots.size());
    // The component keeps its slot number, which lets ForgetHooks find it without a search.
    c.m_hookSlots[hookSlot] = slot;
    list.slots.push_back(&c);
    HookRunner runner = RunnerFor(c, hookSlot);
    std::vector<HookRun>& runs = list.runs;
    // If slots 0 to 2 form a run and slot 3 has the same runner, the run's end goes from 3 to 4; a
    // different runner opens the run {3, 4}.
    if (!runs.empty() && runs.back().runner == runner && runs.back().end == slot) ++runs.back().end;
    else runs.push_back({slot, slot + 1, runner});
}

void Engine::CompactBehaviours() {
    if (!m_behavioursDirty) return;
    for (size_t h = 0; h < kHookKinds; ++h) {
        // Rebuilding through AppendHook renumbers the slots and joins runs that a gone component
        // separated: classes A, B, A in three runs become one run of two A once B is gone.
        std::vector<Component*> live = std::move(m_hookLists[h].slots);
        std::erase(live, nullptr);
        m_hookLists[h] = {};
        for (Component* c : live) AppendHook(m_hookLists[h], *c, h);
    }
    m_behavioursDirty = false;
}

void Engine::ForgetHooks(Component& c) {
    for (size_t h = 0; h < kHookKinds; ++h) {
        std::vector<Component*>& slots = m_hookLists[h].slots;
        uint32_t slot = c.m_hookSlots[h];
        // The slot is nulled, not erased, since erasing would shift the slot numbers of the others
        // and upset a running RunHook. A second call for the same component changes nothing.
        if (slot < slots.size() && slots[slot] == &c) {
            slots[slot] = nullptr;
            m_behavioursDirty = true;
        }
        c.m_hookSlots[h] = Component::kNoHookSlot;
    }
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(fn));
}

void Engine::RunPosted() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_postMutex);
        // The queue is taken under the lock but run outside it, so a posted function may itself
        // call Post; that work waits for the next frame.
        posted.swap(m_posted);
    }
    for (auto& fn : posted) Guard(nullptr, "a posted call", fn);
}

void Engine::SetFocus(bool focused) {
    for (GameObject* root : RootObjects())
        for (auto& c : root->GetComponentsInChildren<Component>(true))
            if (c) Guard(c.get(), "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

void Engine::SetPaused(bool paused) {
    for (GameObject* root : RootObjects())
        for (auto& c : root->GetComponentsInChildren<Component>(true))
            if (c) Guard(c.get(), "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

// ---- objects ----

GameObject& Engine::AdoptObject(std::unique_ptr<GameObject> go) {
    // An object's m_engineIndex is its place in m_objects; FinalizeObject relies on this to remove
    // it without a search.
    go->m_engineIndex = m_objects.size();
    m_objects.push_back(std::move(go));
    return *m_objects.back();
}

void Engine::AddRoot(GameObject& go) { m_roots.push_back(&go); }

void Engine::RemoveRoot(GameObject& go) { std::erase(m_roots, &go); }

// Roots marked for destruction stay in m_roots until finalized but are left out here.
std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (GameObject* r : m_roots)
        if (!r->m_destroyRequested && !r->m_persistent) out.push_back(r);
    for (GameObject* r : m_roots)
        if (!r->m_destroyRequested && r->m_persistent) out.push_back(r);
    return out;
}

void Engine::RegisterComponent(Component& c) {
    // A component joins only the lists of hooks its class has, enabled or not; m_hooksRun decides
    // whether they are called.
    const uint32_t mask = c.m_class->hookMask();
    for (uint32_t bit : {kHookUpdate, kHookLateUpdate, kHookFixedUpdate})
        if (mask & bit) AppendHook(m_hookLists[HookSlotOf(bit)], c, HookSlotOf(bit));
}

void Engine::QueueStart(Component& c) { m_pendingStart.emplace_back(&c); }

void Engine::CallAwake(Component& c) {
    if (c.m_awoken) return;
    // Set before the call, so Awake can't run twice; it also records that an OnDestroy is owed.
    c.m_awoken = true;
    Guard(&c, "Awake", [&c] { c.Awake(); });
}

void Engine::CallEnable(Component& c) {
    if (c.m_live || c.IsDestroyed()) return;
    c.m_live = true;
    // A component that has started resumes its hooks at once; a new one waits until RunStarts.
    c.m_hooksRun = c.m_started;
    Guard(&c, "OnEnable", [&c] { c.OnEnable(); });
    if (!c.m_started) QueueStart(c);
}

void Engine::CallDisable(Component& c) {
    if (!c.m_live) return;
    // The flags change before the hook, so a nested disable returns at once.
    c.m_live = false;
    c.m_hooksRun = false;
    Guard(&c, "OnDisable", [&c] { c.OnDisable(); });
}

// ---- destruction ----

// Visits an object and all its descendants, also those already being destroyed.
void Engine::VisitSubtree(GameObject& go, const std::function<void(GameObject&)>& fn) {
    fn(go);
    // The children are copied because fn may run hooks that change the list.
    for (Transform* child : std::vector<Transform*>(go.transform().m_children)) VisitSubtree(child->gameObject(), fn);
}

void Engine::RequestDestroy(Object& object) {
    if (object.IsDestroyed()) return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        // The whole subtree is marked and its ids made invalid now, so references read null at
        // once, while the memory stays until finalization. Only the top object is queued.
        VisitSubtree(*go, [this](GameObject& g) {
            g.m_destroyRequested = true;
            for (auto& c : g.m_components) {
                m_routines.StopAll(*c);
                m_routines.CancelInvoke(*c, {});
                Invalidate(*c);
            }
            g.InvalidateId();
        });
        m_destroyQueue.push_back(go);
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c) return;
    if (c == &c->gameObject().transform()) {
        Log::Error("Can't destroy the Transform of '" + c->name() + "'; destroy its object instead.");
        return;
    }
    m_routines.StopAll(*c);
    m_routines.CancelInvoke(*c, {});
    Invalidate(*c);
    m_destroyQueue.push_back(c);
}

// A destroyed component's hooks stop at once, though it stays in the hook lists to the frame's end.
void Engine::Invalidate(Component& c) {
    c.InvalidateId();
    c.m_hooksRun = false;
}

void Engine::ScheduleDestroy(Object& object, double delay) {
    // The due time is in game time, so the delay stretches with timeScale and stands still when
    // that is 0.
    m_delayedDestroy.push_back({Ref<Object>(&object), m_time.time + delay});
}

void Engine::ProcessDestroyQueue() {
    if (!m_delayedDestroy.empty()) {
        auto due = [this](const DelayedDestroy& d) { return d.object && d.due <= m_time.time + 1e-9; };
        std::vector<Object*> ready;
        for (auto& d : m_delayedDestroy)
            if (due(d)) ready.push_back(d.object.get());
        // Drops the entries now due together with those whose object has gone in the meantime.
        std::erase_if(m_delayedDestroy, [&](const DelayedDestroy& d) { return !d.object || due(d); });
        for (Object* o : ready) RequestDestroy(*o);
    }
    // OnDisable or OnDestroy may ask for more destruction; that lands in the emptied queue and is
    // handled by another round, in the same call.
    while (!m_destroyQueue.empty()) {
        std::vector<Object*> batch;
        batch.swap(m_destroyQueue);
        // Keep only the topmost requests: a destroyed object takes its subtree and its components.
        std::vector<Object*>& tops = m_finalizing;
        tops.clear();
        for (Object* o : batch) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                // Destroying a child and then its parent in one frame queues both; only the parent
                // is kept, and finalizing it frees the child.
                Transform* p = go->transform().parent();
                bool ancestorGoing = false;
                for (; p; p = p->parent())
                    if (p->gameObject().m_destroyRequested) ancestorGoing = true;
                if (!ancestorGoing) tops.push_back(o);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (!c->gameObject().m_destroyRequested) tops.push_back(o);
            }
        }
        // Finalize components first, then objects; entries freed meanwhile are nulled.
        for (size_t i = 0; i < tops.size(); ++i)
            if (auto* c = dynamic_cast<Component*>(tops[i])) DestroyNow(*c);
        for (size_t i = 0; i < tops.size(); ++i)
            if (auto* go = dynamic_cast<GameObject*>(tops[i])) FinalizeObject(*go);
        tops.clear();
    }
}

void Engine::DestroyNow(Component& c) {
    GameObject& go = c.gameObject();
    if (!c.IsDestroyed()) {
        m_routines.StopAll(c);
        m_routines.CancelInvoke(c, {});
        Invalidate(c);
    }
    // Works though the id is already invalid, because m_live still tells whether OnDisable is
    // owed.
    CallDisable(c);
    if (c.m_awoken && !c.m_destroyCalled) {
        c.m_destroyCalled = true;
        Guard(&c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    // Every pointer to the component must be gone before the erase below releases it.
    Forget(&c);
    ForgetHooks(c);
    auto& list = go.m_components;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) {
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
}

void Engine::Forget(Object* o) {
    std::erase(m_destroyQueue, o);
    // Nulled and not erased, because ProcessDestroyQueue may be walking this batch by index.
    for (Object*& f : m_finalizing)
        if (f == o) f = nullptr;
}

void Engine::DestroyNow(GameObject& go) {
    // The request also queues the object; FinalizeObject takes that entry out again through
    // Forget.
    if (!go.IsDestroyed()) RequestDestroy(go);
    FinalizeObject(go);
}

void Engine::FinalizeObject(GameObject& go) {
    // Hooks first, while the whole subtree still exists.
    if (go.m_activeInHierarchy) go.PropagateActive(false);
    // OnDestroy goes only to components that had Awake, and once each.
    VisitSubtree(go, [](GameObject& g) {
        for (auto& c : g.m_components)
            if (c->m_awoken && !c->m_destroyCalled) {
                c->m_destroyCalled = true;
                Component* raw = c.get();
                Guard(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
            }
    });
    // Then unlink and free.
    if (Transform* p = go.transform().parent()) p->RemoveChild(&go.transform());
    else RemoveRoot(go);
    std::vector<GameObject*> doomed;
    VisitSubtree(go, [&](GameObject& g) { doomed.push_back(&g); });
    // All queue entries and hook slots are cleared before the first object is freed.
    for (GameObject* g : doomed) {
        Forget(g);
        for (auto& c : g->m_components) {
            Forget(c.get());
            ForgetHooks(*c);
        }
    }
    for (GameObject* g : doomed) {
        size_t index = g->m_engineIndex;
        std::unique_ptr<GameObject> owned = std::move(m_objects[index]);
        // The last object fills the hole: freeing index 1 of five moves object 4 to index 1 and
        // updates its index.
        if (index != m_objects.size() - 1) {
            m_objects[index] = std::move(m_objects.back());
            m_objects[index]->m_engineIndex = index;
        }
        m_objects.pop_back();
        // Children are freed by this loop, not by their parent.
        owned->m_transform->m_children.clear();
        owned.reset();
    }
}

void Engine::DestroySceneObjects() {
    for (GameObject* root : std::vector<GameObject*>(m_roots))
        if (!root->m_persistent && !root->m_destroyRequested) RequestDestroy(*root);
    ProcessDestroyQueue();
}

void Engine::DestroyAllObjects() {
    for (GameObject* root : std::vector<GameObject*>(m_roots))
        if (!root->m_destroyRequested) RequestDestroy(*root);
    // Persistent objects go too, unlike in DestroySceneObjects.
    ProcessDestroyQueue();
    m_delayedDestroy.clear();
    m_pendingStart.clear();
    for (auto& list : m_hookLists) list = {};
}

}  // namespace engine
