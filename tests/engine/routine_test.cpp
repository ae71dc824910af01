/*
 * Runs coroutines on a component and checks at which frame, and in which order, they resume. The
 * routines append to the trace of their host, and the tests compare that trace or count its
 * entries after stepping the engine by exact frames. Each test calls E() first so that an engine
 * exists, then makes a host and starts routines on it. A routine runs inside StartRoutine up to
 * its first wait, so its first entry is there before any step.
 */
#include "test_fixture.h"

#include "engine/core/time.h"
#include "engine/data/bind.h"

namespace {
using namespace engine;
using enginetest::EngineTest;
using Trace = std::vector<std::string>;

class Host : public Component {
public:
    Trace trace;
    int pings = 0;
    void Ping() { ++pings; }
    // Gives the method the name by which Invoke and InvokeRepeating find it. A name that is not
    // bound, such as "Nope", ends in a logged error.
    static void Bind(ClassBinder<Host>& c) { c.operation("Ping", &Host::Ping); }

    // The tag is taken by value because the coroutine keeps its parameters across the wait; a
    // reference to a temporary string would dangle by then. The entry ends in the frame of
    // resumption, as in "zero@2".
    Routine Waits(double seconds, std::string tag) {
        co_await Wait(seconds);
        trace.push_back(tag + "@" + std::to_string(Time::frameCount()));
    }
    Routine Steps() {
        trace.push_back("begin");
        co_await NextFrame();
        trace.push_back("next " + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        trace.push_back("eof " + std::to_string(Time::frameCount()));
        co_await NextFixedStep();
        trace.push_back("fixed");
    }
    Routine Inner() {
        trace.push_back("inner start");
        co_await NextFrame();
        trace.push_back("inner end");
    }
    Routine Outer() {
        co_await Inner();
        trace.push_back("outer after");
    }
    // Waits first, so the exception comes out while the engine steps and not inside StartRoutine.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Ticks before waiting, so starting it adds one entry at once and each later frame adds
    // another.
    Routine Forever() {
        for (;;) {
            trace.push_back("tick");
            co_await NextFrame();
        }
    }
};

// Records when the drawing slot runs, to place end-of-frame routines after it.
class DrawMarker : public System {
public:
    // Not owned; null until a test sets it, and nothing is recorded until then.
    Host* host = nullptr;
    void OnDraw(Engine&) override {
        if (host) host->trace.push_back("draw");
    }
};

class RoutineTest : public EngineTest {
protected:
    // The engine's own types are registered by the base constructor before this runs.
    RoutineTest() { Registry::Get().Register<Host, Component>(); }
    Ref<Host> MakeHost() { return GameObject::Create("host")->AddComponent<Host>(); }
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenEachKindOfWait) {
    E();
    auto h = MakeHost();
    auto& marker = E().AddSystem(std::make_unique<DrawMarker>());
    marker.host = h.get();
    h->StartRoutine(h->Steps());
    EXPECT_EQ(h->trace, (Trace{"begin"}));
    E().StepFrames(3);
    // Started before frame 1: frame 1 is its next frame; its fixed step comes in frame 2.
    EXPECT_EQ(h->trace, (Trace{"begin", "next 1", "draw", "eof 1", "fixed", "draw", "draw"}));
}

TEST_F(RoutineTest, GameTimeWaitIsHeldAtTimeScaleZeroAndRealtimeIsNot) {
    E();
    auto h = MakeHost();
    h->StartRoutine(h->Waits(0.5, "game"));
    // The host is passed as a parameter and not captured. Parameters are copied into the
    // coroutine, while captures live in the lambda object, which is gone when this statement ends
    // and the routine is still waiting.
    h->StartRoutine([](Host* self) -> Routine {
        co_await WaitRealtime(0.5);
        self->trace.push_back("real");
    }(h.get()));
    Time::SetTimeScale(0);
    E().StepSeconds(1.0);
    EXPECT_EQ(h->trace, (Trace{"real"}));
    Time::SetTimeScale(1);
    // The second spent at scale zero counted for nothing, so the full 0.5 s remain: 30 frames of
    // 1/60 s, of which 29 are not enough.
    E().StepFrames(29);
    EXPECT_EQ(h->trace.size(), 1u);
    E().Step();
    EXPECT_EQ(h->trace.size(), 2u);
}

TEST_F(RoutineTest, ZeroWaitResumesOnTheNextFrame) {
    E();
    auto h = MakeHost();
    E().Step();
    // Started after frame 1. Even a wait of zero gives up control, so nothing is recorded until
    // frame 2.
    h->StartRoutine(h->Waits(0, "zero"));
    EXPECT_TRUE(h->trace.empty());
    E().Step();
    EXPECT_EQ(h->trace, (Trace{"zero@2"}));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsCaller) {
    E();
    auto h = MakeHost();
    h->StartRoutine(h->Outer());
    EXPECT_EQ(h->trace, (Trace{"inner start"}));
    E().Step();
    // When the inner routine ends, the outer one goes on in the same frame without a further wait.
    EXPECT_EQ(h->trace, (Trace{"inner start", "inner end", "outer after"}));
}

TEST_F(RoutineTest, WaitUntilAndWaitingForAnotherRoutine) {
    E();
    auto h = MakeHost();
    bool flag = false;
    h->StartRoutine([](Host* self, bool* f) -> Routine {
        co_await WaitUntil([f] { return *f; });
        self->trace.push_back("flag");
    }(h.get(), &flag));
    RoutineHandle slow = h->StartRoutine(h->Waits(0.1, "slow"));
    h->StartRoutine([](Host* self, RoutineHandle other) -> Routine {
        co_await other;
        self->trace.push_back("after slow");
    }(h.get(), slow));
    // The slow routine needs 0.1 s, about 6 of these 12 frames, and the one waiting for its handle
    // follows. The flag is still false, so two entries are expected.
    E().StepSeconds(0.2);
    ASSERT_EQ(h->trace.size(), 2u);
    EXPECT_EQ(h->trace[1], "after slow");
    flag = true;
    E().Step();
    EXPECT_EQ(h->trace.back(), "flag");
}

TEST_F(RoutineTest, StopsWithItsObjectDeactivatedOrDestroyedAndByHandle) {
    E();
    auto h = MakeHost();
    h->StartRoutine(h->Forever());
    E().Step();
    h->gameObject().SetActive(false);
    h->gameObject().SetActive(true);
    E().StepFrames(2);
    // One tick at the start and one in the first step. Activating the object again does not bring
    // the routine back.
    EXPECT_EQ(std::count(h->trace.begin(), h->trace.end(), "tick"), 2) << "deactivation stopped it for good";

    RoutineHandle r = h->StartRoutine(h->Forever());
    h->StopRoutine(r);
    h->StartRoutine(h->Forever());
    h->StopAllRoutines();
    E().StepFrames(2);
    // The two routines started since then each ticked once on starting and were stopped before a
    // frame ran: 2 + 2 = 4.
    EXPECT_EQ(std::count(h->trace.begin(), h->trace.end(), "tick"), 4);

    h->StartRoutine(h->Forever());
    Destroy(&h->gameObject());
    E().StepFrames(2);
    // Looks at the engine's own count, since the host must not be touched once its object is
    // destroyed.
    EXPECT_EQ(E().routines().Count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    E();
    auto h = MakeHost();
    h->gameObject().SetActive(false);
    EXPECT_FALSE(h->StartRoutine(h->Forever()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    E();
    auto h = MakeHost();
    h->StartRoutine(h->Throws());
    h->StartRoutine(h->Forever());
    E().StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine failed"));
    // One tick on starting and one in each of two frames. The other routine, started earlier,
    // throws in the first of them without disturbing this one.
    EXPECT_EQ(std::count(h->trace.begin(), h->trace.end(), "tick"), 3);
}

TEST_F(RoutineTest, DelayedAndRepeatingCallsByName) {
    E();
    auto h = MakeHost();
    h->Invoke("Ping", 0.5f);
    h->InvokeRepeating("Ping", 1.0f, 0.25f);
    EXPECT_TRUE(h->IsInvoking("Ping"));
    E().StepSeconds(1.0);
    EXPECT_EQ(h->pings, 2);  // 0.5 once, then 1.0
    E().StepSeconds(0.5);
    EXPECT_EQ(h->pings, 4);  // 1.25, 1.5
    h->CancelInvoke("Ping");
    EXPECT_FALSE(h->IsInvoking());
    E().StepSeconds(1.0);
    EXPECT_EQ(h->pings, 4);
    h->Invoke("Nope", 0);
    E().Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

}  // namespace
