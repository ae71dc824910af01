// Sequences: the time line of appended, joined and inserted tweens, intervals, callbacks, loops.
#include "tween_fixture.h"

namespace {
using namespace engine;
using enginetest::ExpectNear;
using enginetest::TweenTest;

// Follows one sequence through its time line in quarter-second steps of 15 frames, checking the
// state at each boundary.
TEST_F(TweenTest, SequenceTimeLine) {
    Transform& t = NewObject();
    Sequence s = tween::NewSequence()
                     .Append(tween::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))             // 0 .. 0.5
                     .Join(tween::Scale(t, 2, 0.25f).SetEase(Ease::Linear))                   // 0 .. 0.25
                     .Insert(0.25f, tween::LocalMoveY(t, 1, 0.25f).SetEase(Ease::Linear))    // 0.25 .. 0.5
                     .AppendInterval(0.25f)                                                   // .. 0.75
                     .AppendCallback(Record("callback"))                                      // 0.75
                     .Append(tween::LocalMoveZ(t, 1, 0.25f).SetEase(Ease::Linear))            // 0.75 .. 1
                     .OnComplete(Record("complete"));
    // 0.5 + 0.25 + 0.25: the joined and the inserted tween both end by 0.5, so they add nothing to
    // the length.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_EQ(tween::ActiveCount(), 1u);  // the tweens inside play as one

    Frames(15);
    ExpectNear(t.localPosition(), {0.5f, 0, 0});
    ExpectNear(t.localScale(), {2, 2, 2});
    Frames(15);
    ExpectNear(t.localPosition(), {1, 1, 0});
    Frames(15);
    // At 0.75 s the callback has fired, while the z tween that shares this start time has not
    // moved yet.
    EXPECT_EQ(events, (std::vector<std::string>{"callback"}));
    EXPECT_NEAR(t.localPosition().z, 0, 1e-4f);
    Frames(15);
    ExpectNear(t.localPosition(), {1, 1, 1});
    EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceChainsOnOneValue) {
    // A squash and stretch: each step starts from where the one before ended.
    Transform& t = NewObject();
    t.SetLocalScale({-1, 1, 1});  // mirrored
    // Each tween must read its start value when its turn comes. Had all three read it when made,
    // each would start from -1 and the scale would jump between steps.
    tween::NewSequence()
        .Append(tween::Scale(t, Vec3{-1.14f, 0.86f, 1}, 0.25f))
        .Append(tween::Scale(t, Vec3{-0.86f, 1.14f, 1}, 0.25f))
        .Append(tween::Scale(t, Vec3{-1, 1, 1}, 0.25f));
    // No ease is set, so points inside a step are checked only by range; exact values are expected
    // at the step ends.
    Frames(8);
    EXPECT_LT(t.localScale().x, -1.0f);
    Frames(7);
    ExpectNear(t.localScale(), {-1.14f, 0.86f, 1});
    Frames(8);
    float midX = t.localScale().x;
    EXPECT_GT(midX, -1.14f);
    EXPECT_LT(midX, -0.86f);
    Frames(7);
    ExpectNear(t.localScale(), {-0.86f, 1.14f, 1});
    Frames(15);
    ExpectNear(t.localScale(), {-1, 1, 1});
}

TEST_F(TweenTest, EndlessSequenceRestartsFromItsStartState) {
    // A hint: fade in, glide, fade out, wait, and again from the start.
    Transform& hand = NewObject("Hand");
    float alpha = 0;
    int starts = 0;
    // The inner lambdas refer to the test's own alpha, not to anything local to this one, so they
    // stay valid after it returns.
    auto fade = [&](float to) {
        return tween::To(&hand, [&] { return alpha; }, [&](float a) { alpha = a; }, to, 0.25f).SetEase(Ease::Linear);
    };
    // One pass is 0.25 + 0.5 + 0.25 + 0.25 = 1.25 s, or 75 frames. The callback at 0 belongs to
    // the pass, so it fires again with each restart.
    Sequence s = tween::NewSequence()
                     .InsertCallback(0, [&] { ++starts; })
                     .Append(fade(1))
                     .Append(tween::Move(hand, {3, 0, 0}, 0.5f).SetEase(Ease::Linear))
                     .Append(fade(0))
                     .AppendInterval(0.25f)
                     .SetLoops(-1);
    Frames(15);
    EXPECT_NEAR(alpha, 1, 1e-4f);
    EXPECT_NEAR(hand.position().x, 0, 1e-4f);
    Frames(30);
    EXPECT_NEAR(hand.position().x, 3, 1e-4f);
    Frames(15);
    EXPECT_NEAR(alpha, 0, 1e-4f);
    // Frame 74, the last one before the restart.
    Frames(14);
    EXPECT_EQ(starts, 1);
    Frames(1);  // 1.25 s: the second pass begins where the first began
    EXPECT_EQ(starts, 2);
    // No tween in the sequence moves the hand back; the restart itself restores the position it
    // had at the beginning.
    EXPECT_NEAR(hand.position().x, 0, 1e-4f);
    EXPECT_NEAR(alpha, 0, 1e-3f);
    Frames(15);
    EXPECT_NEAR(alpha, 1, 1e-4f);
    Frames(30);
    EXPECT_NEAR(hand.position().x, 3, 1e-4f);
    EXPECT_TRUE(s.IsPlaying());
    // Frame 120 lies in the second pass, so only one loop is complete.
    EXPECT_EQ(s.CompletedLoops(), 1);
}

// A pass takes 30 frames, and the second of the three runs backwards, so the sequence ends at 2
// after 90 frames.
TEST_F(TweenTest, SequenceYoyoAndCountedLoops) {
    Transform& t = NewObject();
    int steps = 0;
    Sequence s = tween::NewSequence()
                     .Append(tween::LocalMoveX(t, 1, 0.25f).SetEase(Ease::Linear))
                     .Append(tween::LocalMoveX(t, 2, 0.25f).SetEase(Ease::Linear))
                     .SetLoops(3, LoopType::Yoyo)
                     .OnStepComplete([&] { ++steps; });
    Frames(30);
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);
    Frames(15);  // backwards through the second tween
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    Frames(15);
    EXPECT_NEAR(t.localPosition().x, 0, 1e-4f);
    Frames(22);
    // Both tweens cover one unit in 15 frames, so 22 frames into the third pass x is 22/15, about
    // 1.47, well into the second tween.
    EXPECT_NEAR(t.localPosition().x, 22 / 15.0f, 1e-3f);
    Frames(8);
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);
    // The last pass counts as a step too, not only the turns between passes.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, NestedSequenceAndDelays) {
    Transform& t = NewObject();
    Sequence inner = tween::NewSequence()
                         .Append(tween::LocalMoveX(t, 1, 0.25f).SetEase(Ease::Linear))
                         .Append(tween::LocalMoveX(t, 2, 0.25f).SetEase(Ease::Linear).SetDelay(0.25f));
    Sequence outer = tween::NewSequence().AppendInterval(0.25f).Append(inner).OnComplete(Record("done")).SetDelay(0.5f);
    // The inner sequence lasts 0.25 + 0.25 + 0.25 = 0.75 s, as its second tween's delay counts,
    // and the interval makes it 1. The outer sequence's own 0.5 s delay is left out.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    // Delay and interval take 30 + 15 frames, so at frame 44 nothing has moved; at frame 60 the
    // first inner tween is done.
    Frames(44);
    EXPECT_EQ(t.localPosition().x, 0);
    Frames(16);
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    Frames(15);  // the inner tween's own delay
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    Frames(15);
    EXPECT_NEAR(t.localPosition().x, 2, 1e-4f);
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));
}

// Each misuse is reported in the log and otherwise ignored or cut down. The checks look for
// different words because the log keeps the earlier entries.
TEST_F(TweenTest, SequenceMisuseIsLoggedAndHarmless) {
    Transform& t = NewObject();
    Tween move = tween::LocalMoveX(t, 1, 0.5f);
    Sequence a = tween::NewSequence().Append(move);
    Sequence b = tween::NewSequence().Append(move);  // already in a
    EXPECT_TRUE(log.Contains(LogLevel::Error, "one sequence"));
    // The refused tween leaves b empty, and move stays with a.
    EXPECT_FLOAT_EQ(b.Duration(), 0.0f);
    a.Append(a);
    // Adding a sequence to itself changes nothing; its length is still that of move alone.
    EXPECT_FLOAT_EQ(a.Duration(), 0.5f);

    Sequence c = tween::NewSequence().Append(tween::Scale(t, 2, 0.25f).SetLoops(-1));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "endless"));
    // The endless tween is accepted but counts for a single loop, as a sequence needs a finite
    // length.
    EXPECT_FLOAT_EQ(c.Duration(), 0.25f);

    // A tween inside a sequence cannot be killed through its own handle; the call only logs a
    // warning.
    move.Kill();  // played by its sequence
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "sequence"));
    EXPECT_TRUE(move.IsActive());

    // One frame is enough to start a, after which its time line is fixed.
    Frames(1);
    a.Append(tween::Scale(t, 3, 0.1f));  // too late: a has started
    EXPECT_TRUE(log.Contains(LogLevel::Error, "started"));
    EXPECT_FLOAT_EQ(a.Duration(), 0.5f);
    // With the frame before, this makes 31, one more than the 0.5 s of a needs.
    Frames(30);
    EXPECT_FALSE(move.IsActive());  // gone with its sequence
}

}  // namespace
