/*
 * Carries coroutines and delayed calls from frame to frame. Start runs a routine up to its first
 * wait, Suspend notes what it waits for, and a later phase asks IsReady and calls Resume. Stopping
 * sets a flag; Finish destroys the coroutine, normally from Compact once m_depth is back to 0,
 * because the phase loops index m_states. Clocks and counters come from the shared m_time, which
 * has to be advanced before a phase runs.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Allows for rounding in summed times: ten frames of 0.1 add up to slightly less than 1.0, and
// without this a wait until 1.0 would last an eleventh.
constexpr double kTimeEpsilon = 1e-6;
}

// A nested routine hands control straight to the one awaiting it, within the same resume. A root
// has no continuation, so it marks its state finished and the no-op handle returns control to
// Resume.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void detail::Suspend(RoutineState* state, std::coroutine_handle<> handle, const WaitSpec& spec) {
    if (!state) return;  // a routine that was never started is never resumed
    state->current = handle;
    state->wait = spec;
    const TimeState& t = state->scheduler->time();
    state->frame = t.frameCount;
    state->fixedStep = t.fixedStepCount;
    // A wait of 0.5 begun at time 10.0 is due at 10.5.
    if (spec.kind == WaitSpec::Kind::GameTime) state->until = t.time + spec.seconds;
    else if (spec.kind == WaitSpec::Kind::RealTime) state->until = t.unscaledTime + spec.seconds;
}

WaitAwaiter Wait(double seconds) { return {WaitSpec{WaitSpec::Kind::GameTime, seconds}}; }
WaitAwaiter WaitRealtime(double seconds) { return {WaitSpec{WaitSpec::Kind::RealTime, seconds}}; }
WaitAwaiter NextFrame() { return {WaitSpec{WaitSpec::Kind::NextFrame}}; }
WaitAwaiter EndOfFrame() { return {WaitSpec{WaitSpec::Kind::EndOfFrame}}; }
WaitAwaiter NextFixedStep() { return {WaitSpec{WaitSpec::Kind::FixedStep}}; }

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    WaitAwaiter a{WaitSpec{WaitSpec::Kind::Until}};
    a.ready = predicate();
    a.spec.predicate = std::move(predicate);
    return a;
}

WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

WaitAwaiter operator co_await(RoutineHandle routine) {
    WaitAwaiter a{WaitSpec{WaitSpec::Kind::Routine}};
    a.spec.routine = routine.id;
    Engine* e = Engine::CurrentOrNull();
    // An empty handle, or one whose routine has ended or been stopped, does not suspend the
    // awaiting routine.
    a.ready = !e || !e->routines().IsRunning(routine);
    return a;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.valid()) return {};
    auto state = std::make_unique<RoutineState>();
    RoutineState& s = *state;
    s.id = m_nextId++;
    s.scheduler = this;
    if (owner) {
        s.owner = owner->id();
        s.hasOwner = true;
    }
    s.root = routine.Release();
    s.root.promise().state = &s;
    s.current = s.root;
    m_byId[s.id] = &s;
    m_states.push_back(std::move(state));
    ++m_depth;
    Resume(s);
    --m_depth;
    // The id is copied first, since Compact may free s. When Start is called from inside a phase,
    // Compact does nothing yet and the emptied state stays in the list until the phase ends.
    RoutineHandle handle{s.id};
    if (s.finished || s.stopped) {
        Finish(s);
        Compact();
    }
    return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.finished || s.stopped) return;
    if (s.hasOwner) {
        // Checked before each resume, including the first, so a routine started on an inactive
        // object runs none of its body.
        auto* owner = static_cast<Component*>(ObjectTable::Resolve(s.owner));
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            s.stopped = true;
            return;
        }
    }
    s.running = true;
    s.current.resume();
    s.running = false;
    if (s.finished && s.root.promise().error) {
        // The owner is resolved again because the routine may have destroyed it. Errors of nested
        // routines are rethrown in the awaiting one, so only those the root left uncaught arrive
        // here.
        auto* owner = s.hasOwner ? static_cast<Component*>(ObjectTable::Resolve(s.owner)) : nullptr;
        try {
            std::rethrow_exception(s.root.promise().error);
        } catch (const std::exception& e) {
            Engine::LogException(owner, "routine", e.what());
        } catch (...) {
            Engine::LogException(owner, "routine", "unknown exception");
        }
    }
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.root) {
        // Nested routines held in the root's frame are destroyed along with it.
        s.root.destroy();
        s.root = nullptr;
    }
    s.finished = true;
    m_byId.erase(s.id);
}

void RoutineScheduler::Compact() {
    if (m_depth > 0) return;
    for (auto& s : m_states)
        if ((s->finished || s->stopped) && !s->running) Finish(*s);
    std::erase_if(m_states, [](const auto& s) { return !s->root; });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = m_byId.find(handle.id);
    if (it == m_byId.end()) return;
    // A routine that stops itself still runs on to its next wait; it is just not resumed from
    // there.
    it->second->stopped = true;
    Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    ObjectId id = owner.id();
    bool any = false;
    for (auto& s : m_states)
        if (s->hasOwner && s->owner == id && !s->stopped && !s->finished) {
            s->stopped = true;
            any = true;
        }
    if (any) Compact();
}

void RoutineScheduler::StopAll() {
    for (auto& s : m_states) s->stopped = true;
    if (m_depth == 0) {
        for (auto& s : m_states) Finish(*s);
        m_states.clear();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = m_byId.find(handle.id);
    return it != m_byId.end() && !it->second->finished && !it->second->stopped;
}

bool RoutineScheduler::IsReady(RoutineState& s) const {
    using K = WaitSpec::Kind;
    // Every wait but the end of frame and the fixed step lasts at least until the next frame.
    bool laterFrame = s.frame < m_time.frameCount;
    switch (s.wait.kind) {
        case K::NextFrame: return laterFrame;
        case K::GameTime: return laterFrame && m_time.time + kTimeEpsilon >= s.until;
        case K::RealTime: return laterFrame && m_time.unscaledTime + kTimeEpsilon >= s.until;
        case K::Until: {
            if (!laterFrame) return false;
            bool ok = false;
            auto* owner = s.hasOwner ? static_cast<Component*>(ObjectTable::Resolve(s.owner)) : nullptr;
            Engine::Guard(owner, "a routine's wait condition", [&] { ok = s.wait.predicate(); });
            return ok;
        }
        case K::Routine: return laterFrame && !IsRunning(RoutineHandle{s.wait.routine});
        // Needs no later frame: a wait begun earlier in frame 7 is ready at the end of frame 7.
        case K::EndOfFrame: return s.frame <= m_time.frameCount;
        case K::FixedStep: return s.fixedStep < m_time.fixedStepCount;
    }
    return false;
}

void RoutineScheduler::RunFramePhase() {
    ++m_depth;
    // Routines started during the pass lie beyond n and wait for the next one. Starting one may
    // reallocate m_states, so it is indexed, while s stays valid because each state is its own
    // allocation.
    const size_t n = m_states.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *m_states[i];
        if (s.finished || s.stopped) continue;
        auto k = s.wait.kind;
        if (k == WaitSpec::Kind::EndOfFrame || k == WaitSpec::Kind::FixedStep) continue;
        if (IsReady(s)) Resume(s);
    }
    --m_depth;
    Compact();
    // Comes after the routines, so a zero-delay Invoke made by one of them is called in this same
    // phase.
    RunInvocations();
}

void RoutineScheduler::RunEndOfFrame() {
    ++m_depth;
    const size_t n = m_states.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *m_states[i];
        if (s.finished || s.stopped || s.wait.kind != WaitSpec::Kind::EndOfFrame) continue;
        if (IsReady(s)) Resume(s);
    }
    --m_depth;
    Compact();
}

// The step counter has to be raised before this call: a wait begun at count 7 is ready only from 8
// on.
void RoutineScheduler::RunFixedStep() {
    ++m_depth;
    const size_t n = m_states.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *m_states[i];
        if (s.finished || s.stopped || s.wait.kind != WaitSpec::Kind::FixedStep) continue;
        if (IsReady(s)) Resume(s);
    }
    --m_depth;
    Compact();
}

// ---- delayed calls ----

void RoutineScheduler::Invoke(Component& target, std::string operation, double delay, double repeatRate) {
    m_invocations.push_back({Ref<Component>(&target), std::move(operation), m_time.time + std::max(0.0, delay),
                             repeatRate > 0 ? repeatRate : -1});
}

void RoutineScheduler::CancelInvoke(const Component& target, std::string_view operation) {
    for (auto& inv : m_invocations)
        if (inv.target.id() == target.id() && (operation.empty() || inv.operation == operation)) inv.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& target, std::string_view operation) const {
    for (auto& inv : m_invocations)
        if (!inv.cancelled && inv.target.id() == target.id() && (operation.empty() || inv.operation == operation))
            return true;
    return false;
}

void RoutineScheduler::RunInvocations() {
    if (m_invocations.empty()) return;
    const size_t n = m_invocations.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_invocations[i].cancelled || m_time.time + kTimeEpsilon < m_invocations[i].due) continue;
        Component* target = m_invocations[i].target.get();
        // Copied, and the entry is indexed afresh each time, because the called operation may
        // Invoke and reallocate the list.
        std::string op = m_invocations[i].operation;
        // Counted from the due time, not the current one: rate 0.5, due 2.0 and run at 2.3 gives
        // 2.5, so lateness does not add up. A pass calls an entry at most once, leaving missed
        // repeats to later passes.
        if (m_invocations[i].rate > 0) m_invocations[i].due += m_invocations[i].rate;
        else m_invocations[i].cancelled = true;
        if (!target) {
            m_invocations[i].cancelled = true;
            continue;
        }
        bool called = false;
        Engine::Guard(target, "Invoke", [&] { called = target->classInfo().Call(*target, op, Arg{}); });
        if (!called) {
            Log::Error("Trying to Invoke method: " + target->classInfo().name() + "." + op + " couldn't be called.");
        }
    }
    // This also drops calls whose target was destroyed before they came due.
    std::erase_if(m_invocations, [](const Invocation& inv) { return inv.cancelled || !inv.target; });
}

}  // namespace engine
