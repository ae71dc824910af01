// How tweens end: kills, the death of their target, time scale, routines waiting, failing callbacks.
#include <stdexcept>

#include "engine/core/component.h"
#include "tween_fixture.h"

namespace {
using namespace engine;
using enginetest::ExpectNear;
using enginetest::TweenTest;

// Killing by target ends every tween on that transform and leaves those on others alone. Both
// modes run on fresh objects, so events is cleared at the start of each round.
TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        events.clear();
        Transform& a = NewObject("A");
        Transform& b = NewObject("B");
        tween::LocalMoveX(a, 1, 0.5f).SetEase(Ease::Linear).OnComplete(Record("a move done")).OnKill(Record("a move killed"));
        tween::Scale(a, 2, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete(Record("a pulse done"));
        Tween other = tween::LocalMoveX(b, 1, 0.5f).SetEase(Ease::Linear);
        // Fifteen frames make 0.25 s, half of each 0.5 s tween, so both tweens on a are caught
        // midway.
        Frames(15);
        EXPECT_TRUE(tween::IsTweening(&a));
        // The count covers the move and the endless pulse on a; the tween on b is not in it.
        EXPECT_EQ(tween::Kill(a, complete), 2);
        EXPECT_FALSE(tween::IsTweening(&a));
        if (complete) {
            EXPECT_EQ(a.localPosition().x, 1);
            ExpectNear(a.localScale(), {2, 2, 2});  // an endless tween ends its present loop
            // Completing fires the completion callback before the kill callback, and finishes the
            // move before the pulse, which was made later. Without completing, only the kill
            // callback runs.
            EXPECT_EQ(events, (std::vector<std::string>{"a move done", "a move killed", "a pulse done"}));
        } else {
            EXPECT_NEAR(a.localPosition().x, 0.5f, 1e-4f);
            EXPECT_EQ(events, (std::vector<std::string>{"a move killed"}));
        }
        Frames(15);
        EXPECT_NEAR(a.localPosition().x, complete ? 1 : 0.5f, 1e-4f);  // nothing moves it any more
        // b has now had 30 frames, its full 0.5 s, so it ended by itself, untouched by the kill on
        // a.
        EXPECT_EQ(b.localPosition().x, 1);
        EXPECT_FALSE(other.IsActive());
    }
    EXPECT_EQ(tween::Kill(nullptr), 0);
}

// A sequence ends as a whole when one of its targets is killed, even if the tween on that target
// has not had its turn yet.
TEST_F(TweenTest, KillByTargetStopsSequencesHoldingIt) {
    Transform& hand = NewObject("Hand");
    Transform& other = NewObject("Other");
    Sequence s = tween::NewSequence()
                     .Append(tween::LocalMoveX(other, 1, 0.25f))
                     .Append(tween::LocalMoveX(hand, 1, 0.25f))
                     .AppendCallback(Record("end callback"))
                     .OnComplete(Record("sequence done"));
    // At 5 of the first 15 frames only other is moving; hand's tween is still waiting.
    Frames(5);
    // The sequence counts as one, however many tweens it holds.
    EXPECT_EQ(tween::Kill(hand), 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(events.empty());
    // Kept to show that the step on other stops too, though only hand was named in the kill.
    float x = other.localPosition().x;
    Frames(30);
    EXPECT_EQ(other.localPosition().x, x);

    // Completing runs the sequence to its end, callbacks included, in order.
    Sequence s2 = tween::NewSequence()
                      .Append(tween::LocalMoveX(other, 2, 0.25f))
                      .Append(tween::LocalMoveX(hand, 2, 0.25f))
                      .AppendCallback(Record("end callback"))
                      .OnComplete(Record("sequence done"));
    // events needs no clearing before this second sequence, since the killed one recorded nothing.
    Frames(5);
    tween::Kill(hand, true);
    EXPECT_EQ(other.localPosition().x, 2);
    EXPECT_EQ(hand.localPosition().x, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"end callback", "sequence done"}));
    EXPECT_FALSE(s2.IsActive());

    tween::LocalMoveX(hand, 5, 1);
    tween::LocalMoveX(other, 5, 1);
    tween::KillAll();
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

// A component with one plain value. It serves as a tween target in one test and as the owner of
// completion callbacks in another.
class Fader : public Component {
public:
    float alpha = 1;
};

// When a target is destroyed its tweens end without any callback, neither completion nor kill.
// This differs from an explicit Kill, which does run OnKill.
TEST_F(TweenTest, DiesSilentlyWithItsTarget) {
    auto go = GameObject::Create("Doomed");
    Transform& t = go->transform();
    auto fader = go->AddComponent<Fader>();
    Fader* f = fader.get();
    Tween move = tween::LocalMoveX(t, 1, 0.5f).OnComplete(Record("complete")).OnKill(Record("kill"));
    // Both lambdas hold the raw pointer f, so the tween must stop calling them once the component
    // is destroyed.
    Tween fade = tween::To(f, [f] { return f->alpha; }, [f](float a) { f->alpha = a; }, 0.0f, 0.5f)
                     .OnComplete(Record("fade complete"));
    Sequence s = tween::NewSequence()
                     .Append(tween::LocalMoveY(NewObject("Survivor"), 1, 0.2f))
                     .Append(tween::Scale(t, 0, 0.2f))
                     .OnComplete(Record("sequence complete"));
    // A tween bound to the game object itself.
    float v = 0;
    Tween bound = tween::To(go.get(), [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f);
    // Ten frames are about 0.17 s, still inside the 0.2 s step on the survivor. The sequence must
    // therefore end because of a target it has not reached yet.
    Frames(10);
    Destroy(go);
    // Gone at once, as the target reads as none at once.
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(s.IsActive());
    // Forty more frames outlast each tween here, so a callback that was merely late would show up
    // in events.
    Frames(40);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(bound.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(TweenTest, ACompletionBoundToAnOwnerIsSkippedOnceTheOwnerIsGone) {
    // The owner (a component of another object, as `this` is when a panel moves its child) dies
    // first; the tween lives on with its target and completes without calling into the owner.
    Transform& child = NewObject("Child");
    auto panel = GameObject::Create("Panel")->AddComponent<Fader>();
    auto keeper = GameObject::Create("Keeper")->AddComponent<Fader>();
    // The first argument names the owner the callback depends on. It is separate from the target,
    // which is child for all three animations.
    Tween move = tween::LocalMoveX(child, 1, 0.5f).OnComplete(panel.get(), Record("panel"));
    tween::LocalMoveY(child, 1, 0.5f).OnComplete(keeper.get(), Record("keeper"));
    Sequence s = tween::NewSequence().Append(tween::Scale(child, 2, 0.5f)).OnComplete(panel.get(), Record("panel sequence"));
    Frames(10);
    Destroy(panel.get());
    Frames(30);
    EXPECT_EQ(child.localPosition().x, 1) << "the tween itself went on";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(s.IsActive());
    // keeper's entry shows that callbacks with a living owner still run, so the two panel entries
    // are missing because their owner is gone. The sequence's own completion follows the same
    // rule.
    EXPECT_EQ(events, (std::vector<std::string>{"keeper"}));
}

TEST_F(TweenTest, TargetDestroyedByItsOwnCallback) {
    auto go = GameObject::Create("Puff");
    Transform& t = go->transform();
    // The target is destroyed from inside the update of a tween that is animating it, so the
    // engine has to cope with the target vanishing in mid-update.
    Tween shrink = tween::Scale(t, 0, 0.25f).OnUpdate([go] { Destroy(go); }).OnComplete(Record("complete"));
    // If this completion ran it would start a one-second tween on the destroyed transform. The
    // active count of zero after 20 frames shows that it did not.
    Tween again = tween::LocalMoveX(t, 1, 0.25f).OnComplete([&t] { tween::Scale(t, 2, 1); });
    Frames(20);
    EXPECT_FALSE(shrink.IsActive());
    EXPECT_FALSE(again.IsActive());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleHoldsGameTimeTweens) {
    Transform& t = NewObject();
    Transform& real = NewObject();
    tween::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear);
    tween::LocalMoveX(real, 1, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    // Six frames are 0.1 s, a fifth of the way, so t stands at 0.2 when time stops.
    Frames(6);
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_NEAR(t.localPosition().x, 0.2f, 1e-4f);
    // The unscaled tween used up its 0.5 s while game time stood still.
    EXPECT_EQ(real.localPosition().x, 1);
    Time::SetTimeScale(0.5f);
    // Thirty frames at half speed give 0.25 s of game time, which adds 0.5 to the 0.2 already
    // covered.
    Frames(30);
    EXPECT_NEAR(t.localPosition().x, 0.7f, 1e-3f);
    Time::SetTimeScale(1);
    // The last 0.3 takes 0.15 s, or 9 frames; the tenth is a margin.
    Frames(10);
    EXPECT_EQ(t.localPosition().x, 1);
}

class Waiter : public Component {
public:
    std::vector<uint64_t> resumed;
    // The tween is taken by value so that the coroutine keeps its own copy while suspended; a
    // reference could dangle by the time it resumes.
    Routine WaitFor(Tween tween) {
        co_await tween.WaitForCompletion();
        resumed.push_back(Time::frameCount());
    }
};

TEST_F(TweenTest, RoutineAwaitsATween) {
    auto waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    Transform& t = NewObject();
    Tween done = tween::LocalMoveX(t, 1, 0.5f);
    // Five seconds are 300 frames, far more than run before the Kill below, so only that kill can
    // release its waiter.
    Tween killed = tween::LocalMoveX(NewObject(), 1, 5);
    Tween endless = tween::Scale(t, 2, 0.5f).SetLoops(-1);
    waiter->StartRoutine(waiter->WaitFor(done));
    waiter->StartRoutine(waiter->WaitFor(killed));
    waiter->StartRoutine(waiter->WaitFor(endless));
    Frames(30);  // completes in frame 30, after this frame's routines
    EXPECT_TRUE(waiter->resumed.empty());
    Frames(1);
    EXPECT_EQ(waiter->resumed, (std::vector<uint64_t>{31}));
    // A kill releases the waiter just as a completion does, in the routines of the next frame.
    killed.Kill();
    Frames(1);
    EXPECT_EQ(waiter->resumed, (std::vector<uint64_t>{31, 32}));
    Frames(120);
    EXPECT_EQ(waiter->resumed.size(), 2u);  // an endless tween never completes on its own
    endless.Complete();
    Frames(1);
    EXPECT_EQ(waiter->resumed.size(), 3u);

    // A tween already gone does not hold the routine at all.
    waiter->StartRoutine(waiter->WaitFor(done));
    // No frame passes between start and check: the routine runs at once, finds nothing to wait for
    // and records its entry before StartRoutine returns.
    EXPECT_EQ(waiter->resumed.size(), 4u);
}

TEST_F(TweenTest, FailingCallbacksAreLoggedAndOthersGoOn) {
    Transform& t = NewObject();
    Transform& u = NewObject();
    int laterCallbacks = 0;
    // The throwing completion must not keep the same tween's kill callback from running.
    tween::LocalMoveX(t, 1, 0.25f).OnComplete([] { throw std::runtime_error("boom"); }).OnKill([&] { ++laterCallbacks; });
    tween::LocalMoveX(u, 1, 0.25f).OnComplete([&] { ++laterCallbacks; });
    float v = 0;
    // The tween lasts 1 s but only 0.25 s is played, so its being inactive below comes from the
    // failing setter, not from reaching its end.
    Tween broken = tween::To(nullptr, [&] { return v; }, [](float) { throw std::runtime_error("bad setter"); }, 1.0f, 1);
    // The callback throws at time 0, yet the scale after it must still play to 3.
    tween::NewSequence().AppendCallback([] { throw std::logic_error("bad step"); }).Append(tween::Scale(u, 3, 0.25f));
    Frames(15);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad setter"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad step"));
    EXPECT_FALSE(broken.IsActive());
    EXPECT_EQ(t.localPosition().x, 1);
    EXPECT_EQ(u.localPosition().x, 1);
    ExpectNear(u.localScale(), {3, 3, 3});
    // One count from the kill callback of the tween on t, one from the completion on u.
    EXPECT_EQ(laterCallbacks, 2);
}

TEST_F(TweenTest, CallbacksThatCompleteOrKillTheirOwnTween) {
    Transform& t = NewObject();
    Transform& u = NewObject();
    int completes = 0;
    // Completing from within the update callback re-enters the tween being updated; the completion
    // must still be counted once.
    Tween self = tween::LocalMoveX(t, 1, 1).OnUpdate([&t] { tween::Kill(t, true); }).OnComplete([&] { ++completes; });
    int callbacks = 0;
    // Declared before it is assigned so that the callback can capture it by reference. The
    // callback first runs during Frames, when s already holds the sequence.
    Sequence s;
    s = tween::NewSequence()
            .AppendCallback([&] {
                ++callbacks;
                s.Kill(true);
            })
            .Append(tween::Scale(u, 2, 0.5f))
            .AppendCallback([&] { ++callbacks; })
            .OnComplete([&] { ++callbacks; });
    Frames(2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t.localPosition().x, 1);
    // The first callback, the later one reached by completing, and OnComplete, once each: the
    // callback that asked for the kill is not run again.
    EXPECT_EQ(callbacks, 3);
    ExpectNear(u.localScale(), {2, 2, 2});
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, TweenMadeInACallbackStartsNextFrame) {
    Transform& t = NewObject();
    Tween second;
    tween::LocalMoveX(t, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        second = tween::LocalMoveX(t, 2, 0.25f).SetEase(Ease::Linear);
    });
    Frames(15);
    // Exactly 1: the new tween took no step in the frame that made it, and needs the full next 15
    // frames to reach 2.
    EXPECT_EQ(t.localPosition().x, 1);
    EXPECT_TRUE(second.IsActive());
    Frames(15);
    EXPECT_EQ(t.localPosition().x, 2);
    EXPECT_FALSE(second.IsActive());
}

}  // namespace
