// Routines: C++20 coroutines that a component starts and the engine resumes on later frames.
//
//   engine::Routine Fade() {
//       co_await engine::Wait(0.4f);        // game time; held while the time scale is 0
//       co_await engine::EndOfFrame();      // after this frame is drawn
//       co_await SlideIn();                 // another routine, run as a nested step
//   }
//   StartRoutine(Fade());
//
// A routine runs at once inside StartRoutine up to its first wait. It stops when its component's
// object is destroyed or deactivated, by StopRoutine/StopAllRoutines, or when it returns.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
struct RoutineState;
class RoutineScheduler;

struct RoutineHandle {
    uint64_t id = 0;
    constexpr bool operator==(const RoutineHandle&) const = default;
    explicit operator bool() const { return id != 0; }
};

struct WaitSpec {
    enum class Kind { NextFrame, GameTime, RealTime, EndOfFrame, FixedStep, Until, Routine };
    WaitSpec() = default;
    explicit WaitSpec(Kind k, double s = 0) : kind(k), seconds(s) {}
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;  // Until: resume once it returns true
    uint64_t routine = 0;             // Routine: resume once that routine has ended
};

namespace detail {
// Registers the wait of the routine `state` whose innermost coroutine is `handle`.
void Suspend(RoutineState* state, std::coroutine_handle<> handle, const WaitSpec& spec);
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = o.m_handle;
            o.m_handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Awaiting a routine runs it inside the awaiting one, at once up to its first wait.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        auto& child = m_handle.promise();
        child.state = parent.promise().state;
        child.continuation = parent;
        detail::Suspend(child.state, m_handle, WaitSpec{WaitSpec::Kind::NextFrame});
        return m_handle;
    }
    void await_resume() {
        if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
    }

    Handle Release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(m_handle); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// What a routine can wait for.
struct WaitAwaiter {
    WaitSpec spec;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::Suspend(h.promise().state, h, spec);
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (scaled; a time scale of 0 holds it).
WaitAwaiter Wait(double seconds);
// Waits this many seconds of real time, whatever the time scale.
WaitAwaiter WaitRealtime(double seconds);
// Resumes on the next frame, after the updates.
WaitAwaiter NextFrame();
// Resumes after this frame has been drawn.
WaitAwaiter EndOfFrame();
// Resumes after the next fixed (physics) step.
WaitAwaiter NextFixedStep();
// Goes on at once when the predicate holds, else checks it once a frame.
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitWhile(std::function<bool()> predicate);
// Waits until a routine started elsewhere has ended.
WaitAwaiter operator co_await(RoutineHandle routine);

struct RoutineState {
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    ObjectId owner;  // the component it runs on; none for engine routines
    bool hasOwner = false;
    Routine::Handle root;
    std::coroutine_handle<> current;
    WaitSpec wait;
    double until = 0;
    uint64_t frame = 0;      // frame in which the wait began
    uint64_t fixedStep = 0;  // fixed step in which the wait began
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

struct TimeState;

// Runs every routine of one engine. Internal to the engine; game code uses Component.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : m_time(time) {}
    ~RoutineScheduler();

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return m_byId.size(); }

    // The frame phases that resume routines.
    void RunFramePhase();
    void RunEndOfFrame();
    void RunFixedStep();

    // Delayed and repeating calls of an operation by name.
    void Invoke(Component& target, std::string operation, double delay, double repeatRate);
    void CancelInvoke(const Component& target, std::string_view operation);  // "" cancels all
    bool IsInvoking(const Component& target, std::string_view operation) const;

    const TimeState& time() const { return m_time; }

private:
    void Resume(RoutineState& s);
    bool IsReady(RoutineState& s) const;
    void Compact();
    void Finish(RoutineState& s);

    struct Invocation {
        Ref<Component> target;
        std::string operation;
        double due = 0;
        double rate = -1;  // < 0: once
        bool cancelled = false;
    };
    void RunInvocations();

    const TimeState& m_time;
    std::vector<std::unique_ptr<RoutineState>> m_states;
    std::unordered_map<uint64_t, RoutineState*> m_byId;
    std::vector<Invocation> m_invocations;
    uint64_t m_nextId = 1;
    int m_depth = 0;  // nesting of phase runs; compaction waits for the outermost
};

}  // namespace engine
