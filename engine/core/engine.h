// The engine: owns the objects, runs the frame, and hosts the services (resources, preferences,
// scenes, the application) and systems (drawing, input, physics, tweens, sound) of the other
// modules, which plug into the frame's phases. The core knows none of them: the modules' Install
// functions add them (engine/engine_types.h installs every module).
//
// Frame order:
//   main-thread queue, services' frame start (a pending scene load)
//   input                              (systems)
//   fixed steps at 50 Hz of game time: FixedUpdate, systems, routines waiting for a fixed step
//   Start of components created since the last frame
//   Update
//   routines (next frame, timed waits, predicates), delayed calls
//   systems' update slot               (tweens, sound, animation)
//   LateUpdate
//   systems' draw slot
//   routines waiting for the end of the frame
//   destruction of what was destroyed during the frame
//
// One engine is current at a time (tests make their own); the static game-facing API (finding
// objects, Time, Resources, scenes) goes through it.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/service.h"
#include "engine/core/time.h"

namespace engine {

class Engine;

// A part of the engine that takes part in the frame.
class System {
public:
    virtual ~System() = default;
    virtual void OnInput(Engine&) {}
    virtual void OnFixedStep(Engine&) {}
    virtual void OnUpdate(Engine&) {}
    virtual void OnDraw(Engine&) {}
    virtual void OnEndFrame(Engine&) {}
    // Before the objects of the active scene are destroyed for a scene load.
    virtual void OnSceneUnloading(Engine&) {}
};

// How the engine draws: not at all (logic tests), into an offscreen surface (headless runs and
// pixel tests, with the same GL code path), or into a window.
enum class GraphicsMode { Null, Offscreen, Window };

struct EngineOptions {
    // Packaged-resource and streaming-asset roots, searched in order.
    std::vector<std::filesystem::path> resourceRoots;
    std::vector<std::filesystem::path> streamingRoots;
    std::filesystem::path scenesDir;  // holds build.json and the scene files
    std::filesystem::path dataDir;    // the user's data folder (preferences, screenshots)
    bool headless = true;
    GraphicsMode graphics = GraphicsMode::Null;
    // Offscreen, whether every frame is drawn. When not, a frame is drawn only once something looks
    // at it: reads pixels of the screen or of a camera's target, draws straight onto one of them, or
    // saves a screenshot. A window always draws every frame.
    bool drawEveryFrame = true;
    // In a window, whether the swap waits for the display's refresh.
    bool vsync = true;
    int screenWidth = 1024;  // the design screen of the game
    int screenHeight = 768;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() { return s_current; }

    const EngineOptions& options() const { return m_options; }

    // Runs one frame advancing the clock by `deltaSeconds` of real time.
    void Step(double deltaSeconds = 1.0 / 60.0);
    void StepFrames(int frames, double deltaSeconds = 1.0 / 60.0);
    // Steps frames of 1/60 s until at least `seconds` of real time have passed.
    void StepSeconds(double seconds);
    // Steps frames until the predicate holds or `maxFrames` have run; returns whether it held.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 100000);

    TimeState& time() { return m_time; }
    const TimeState& time() const { return m_time; }
    RoutineScheduler& routines() { return m_routines; }

    // Services, by type.
    template <class S>
    S& AddService(std::unique_ptr<S> service) {
        static_assert(std::is_base_of_v<Service, S>);
        S& ref = *service;
        const size_t slot = detail::ServiceSlot<S>();
        if (m_serviceSlots.size() <= slot) m_serviceSlots.resize(slot + 1, nullptr);
        m_serviceSlots[slot] = service.get();
        m_services.push_back({slot, std::move(service)});
        return ref;
    }
    template <class S>
    S* GetService() const {
        const size_t slot = detail::ServiceSlot<S>();
        return slot < m_serviceSlots.size() ? static_cast<S*>(m_serviceSlots[slot]) : nullptr;
    }
    // The service, which the engine must have; throws std::logic_error naming it when it has not.
    template <class S>
    S& RequireService() const {
        if (S* s = GetService<S>()) return *s;
        throw std::logic_error("The engine has no " + TypeDisplayName(typeid(S)) + ": install its module first");
    }

    // The scene being played; the scene manager sets it at each load.
    const Scene& activeScene() const { return m_activeScene; }
    void SetActiveScene(Scene scene) { m_activeScene = std::move(scene); }

    // Systems, by type.
    template <class S>
    S& AddSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        m_systemIndex[std::type_index(typeid(S))] = system.get();
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class S>
    S* GetSystem() const {
        auto it = m_systemIndex.find(std::type_index(typeid(S)));
        return it == m_systemIndex.end() ? nullptr : static_cast<S*>(it->second);
    }
    const std::vector<std::unique_ptr<System>>& systems() const { return m_systems; }

    // Runs a function on the main thread at the start of the next frame; callable from any thread.
    void Post(std::function<void()> fn);

    // Application focus changes, delivered to every component.
    void SetFocus(bool focused);
    void SetPaused(bool paused);

    // Top-level objects in hierarchy order: the active scene's first, then the persistent ones.
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return m_objects.size(); }

    // Destroys every object that is not kept across scene loads (hooks run now).
    void DestroySceneObjects();
    // Destroys every object (at shutdown).
    void DestroyAllObjects();

    // Calls `fn`, catching and logging anything it throws as coming from `who`.
    template <class Fn>
    static void Guard(const Component* who, const char* what, Fn&& fn) {
        detail::Guarded(who, what, std::forward<Fn>(fn));
    }
    static void LogException(const Component* who, const char* what, const char* message);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);
    friend GameObject& CreateStagedObject(std::string name, Transform* parent, bool rect, bool activeSelf);

    // Object bookkeeping used by GameObject and Component.
    GameObject& AdoptObject(std::unique_ptr<GameObject> go);
    void AddRoot(GameObject& go);
    void RemoveRoot(GameObject& go);
    void RegisterComponent(Component& c);
    void QueueStart(Component& c);
    void RequestDestroy(Object& object);
    void ScheduleDestroy(Object& object, double delay);
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);
    void ProcessDestroyQueue();
    void FinalizeObject(GameObject& go);
    void Forget(Object* object);
    static void VisitSubtree(GameObject& go, const std::function<void(GameObject&)>& fn);

    // Hook dispatch.
    void CallAwake(Component& c);
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void RunStarts();
    void RunHook(uint32_t bit);
    void Invalidate(Component& c);
    void ForgetHooks(Component& c);
    void RunFixedSteps();
    void RunPosted();
    void CompactBehaviours();

    static void MakeCurrent(Engine* engine);
    static inline Engine* s_current = nullptr;
    Engine* m_previous = nullptr;

    EngineOptions m_options;
    TimeState m_time;
    RoutineScheduler m_routines;
    struct OwnedService {
        size_t slot;
        std::unique_ptr<Service> service;
    };
    std::vector<OwnedService> m_services;  // in the order they were added
    std::vector<Service*> m_serviceSlots;  // by slot; null where the engine has none
    Scene m_activeScene;
    std::vector<std::unique_ptr<System>> m_systems;
    std::unordered_map<std::type_index, System*> m_systemIndex;

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
    // The components with each per-frame hook (by slot of kHook...), in the order they were added;
    // null once gone. Consecutive components of one class form a run, called by that class's
    // runner, so a frame's dispatch reads the list and the components it calls, not their vtables.
    struct HookRun {
        uint32_t begin, end;
        HookRunner runner;
    };
    struct HookList {
        std::vector<Component*> slots;
        std::vector<HookRun> runs;
    };
    static void AppendHook(HookList& list, Component& c, size_t hookSlot);
    HookList m_hookLists[kHookKinds];
    bool m_behavioursDirty = false;
    std::vector<Ref<Component>> m_pendingStart;
    std::vector<Object*> m_destroyQueue;  // destruction requested this frame, not yet finalized
    std::vector<Object*> m_finalizing;    // the batch being finalized
    struct DelayedDestroy {
        Ref<Object> object;
        double due;
    };
    std::vector<DelayedDestroy> m_delayedDestroy;

    std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;
    bool m_inFrame = false;
};

}  // namespace engine
