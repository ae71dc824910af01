// Values of the tween kinds and settings at exact frames of 1/60 s.
#include <cmath>
#include <functional>

#include "engine/data/codec.h"
#include "tween_fixture.h"

namespace {
using namespace engine;
using enginetest::ExpectNear;
using enginetest::TweenTest;

TEST(TweenEase, KnownValuesAndPinnedEnds) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The expected numbers come from the usual formulas, for example 1 - 0.5 * 0.5 = 0.75 for
    // out-quad, 2 to the power -5 = 0.03125 for in-expo and 1 - sqrt(1 - 0.36) = 0.2 for in-circ.
    // In-back at 0.5 is one minus out-back at 0.5, hence the negative value.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::Unset, 0.5f, 0.75f},  // the default is out-quad
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},    {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)}, {Ease::OutSine, 0.5f, std::sin(kPi / 4)},
        {Ease::InOutSine, 0.25f, (1 - std::cos(kPi / 4)) / 2},
        {Ease::InExpo, 0.5f, 0.03125f},    {Ease::InCirc, 0.6f, 0.2f},
        {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);

    // Walks the enum by number, so each ease from Unset to InOutBounce is covered as long as the
    // values have no gaps. The ends are compared exactly, because a tween must land on its end
    // value without rounding.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1), 1.0f) << e;
    }
    // Back overshoots past the end on the way.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

TEST(TweenEase, DesignerDataNamesEases) {
    DataReader reader("test.json");
    Ease e = Ease::Unset;
    FieldCodec<Ease>::Read(Json("InOutSine"), e, reader);
    EXPECT_EQ(e, Ease::InOutSine);
    FieldCodec<Ease>::Read(Json("OutBounce"), e, reader);
    EXPECT_EQ(e, Ease::OutBounce);
    EXPECT_EQ(reader.errors(), 0);
    // An unknown name is counted by the reader and not thrown. The two good names before it left
    // the count at 0.
    FieldCodec<Ease>::Read(Json("Wobbly"), e, reader);
    EXPECT_EQ(reader.errors(), 1);
}

TEST_F(TweenTest, EaseShapesTheValueAtEveryFrame) {
    for (Ease ease : {Ease::Unset, Ease::Linear, Ease::InOutSine, Ease::OutBack, Ease::InOutElastic}) {
        Transform& t = NewObject();
        t.SetLocalPosition({2, 0, 0});
        tween::LocalMoveX(t, 6, 0.5f).SetEase(ease);
        for (int frame = 1; frame <= 30; ++frame) {
            Frames(1);
            // The tween goes from 2 to 6 in 30 frames, so the eased fraction is scaled by 4 and
            // added to 2. Linear at frame 15 gives 4. Out-back and in-out-elastic leave the range
            // on the way, so the value must not be clamped.
            float expected = 2 + 4 * Evaluate(ease, frame / 30.0f);
            ASSERT_NEAR(t.localPosition().x, expected, 2e-4f) << "ease " << static_cast<int>(ease) << " frame " << frame;
        }
    }
}

// Each kind, linear, over 0.5 s: its value after 15 and 30 frames.
TEST_F(TweenTest, KindsReachHalfwayAndEnd) {
    // Each case prepares a fresh object, starts one tween on it and reads the property which that
    // tween changes. A kind that touches a wrong axis fails, as the whole vector is compared.
    struct Case {
        const char* name;
        std::function<void(Transform&)> setUp;
        std::function<Tween(Transform&)> make;
        std::function<Vec3(Transform&)> read;
        Vec3 half, end;
    };
    auto world = [](Transform& t) { return t.position(); };
    auto local = [](Transform& t) { return t.localPosition(); };
    auto scale = [](Transform& t) { return t.localScale(); };
    auto zAngle = [](Transform& t) { return Vec3{0, 0, t.localEulerAngles().z}; };
    auto none = [](Transform&) {};
    // This and the next one return a set-up step that holds its value by copy, since it runs long
    // after the helper has returned.
    auto atLocal = [](Vec3 p) { return [p](Transform& t) { t.SetLocalPosition(p); }; };
    auto atZ = [](float z) { return [z](Transform& t) { t.SetLocalEulerAngles({0, 0, z}); }; };
    // World cases start at x = 10, so moving to 20 is at 15 halfway; local cases start from their
    // own set-up. A jump peaks halfway, but two jumps are on the ground between them, so y is 0.
    // Paths run at even speed along their length: the world path has legs of 3 and 4, and half of
    // 7 is 3.5, which is 0.5 into the second leg, at x = 10.5. A relative turn of 180 from 30
    // passes 120 and ends at 210.
    const Case cases[] = {
        {"Move", none, [](Transform& t) { return tween::Move(t, {20, 4, 0}, 0.5f); }, world, {15, 2, 0}, {20, 4, 0}},
        {"MoveX", none, [](Transform& t) { return tween::MoveX(t, 20, 0.5f); }, world, {15, 0, 0}, {20, 0, 0}},
        {"MoveY", none, [](Transform& t) { return tween::MoveY(t, 4, 0.5f); }, world, {10, 2, 0}, {10, 4, 0}},
        {"MoveZ", none, [](Transform& t) { return tween::MoveZ(t, -2, 0.5f); }, world, {10, 0, -1}, {10, 0, -2}},
        {"LocalMove", atLocal({1, 1, 0}), [](Transform& t) { return tween::LocalMove(t, {3, -1, 0}, 0.5f); }, local,
         {2, 0, 0}, {3, -1, 0}},
        {"LocalMoveX", atLocal({1, 1, 0}), [](Transform& t) { return tween::LocalMoveX(t, 3, 0.5f); }, local,
         {2, 1, 0}, {3, 1, 0}},
        {"LocalMoveY", atLocal({1, 1, 0}), [](Transform& t) { return tween::LocalMoveY(t, 3, 0.5f); }, local,
         {1, 2, 0}, {1, 3, 0}},
        {"LocalMoveZ", atLocal({1, 1, 0}), [](Transform& t) { return tween::LocalMoveZ(t, 3, 0.5f); }, local,
         {1, 1, 1.5f}, {1, 1, 3}},
        {"Scale", none, [](Transform& t) { return tween::Scale(t, 3, 0.5f); }, scale, {2, 2, 2}, {3, 3, 3}},
        {"ScaleVector", none, [](Transform& t) { return tween::Scale(t, Vec3{3, 0, 1}, 0.5f); }, scale,
         {2, 0.5f, 1}, {3, 0, 1}},
        // 350 to 10 the short way: through 0, not back through 180.
        {"RotateShortest", atZ(350), [](Transform& t) { return tween::LocalRotate(t, {0, 0, 10}, 0.5f); }, zAngle,
         {0, 0, 0}, {0, 0, 10}},
        {"RotateWorld", atZ(90), [](Transform& t) { return tween::Rotate(t, {0, 0, 150}, 0.5f); }, zAngle,
         {0, 0, 120}, {0, 0, 150}},
        // Two whole turns: halfway is a full turn, back at 0.
        {"RotateBeyond360", none,
         [](Transform& t) { return tween::LocalRotate(t, {0, 0, 720}, 0.5f, RotateMode::Beyond360); }, zAngle,
         {0, 0, 0}, {0, 0, 0}},
        {"RotateRelative", atZ(30),
         [](Transform& t) { return tween::LocalRotate(t, {0, 0, 180}, 0.5f, RotateMode::Relative); }, zAngle,
         {0, 0, 120}, {0, 0, 210}},
        {"Jump", none, [](Transform& t) { return tween::Jump(t, {14, 0, 0}, 2, 1, 0.5f); }, world, {12, 2, 0},
         {14, 0, 0}},
        {"JumpTwice", none, [](Transform& t) { return tween::Jump(t, {14, 0, 0}, 2, 2, 0.5f); }, world, {12, 0, 0},
         {14, 0, 0}},
        {"LocalJump", atLocal({0, 1, 0}), [](Transform& t) { return tween::LocalJump(t, {2, 1, 0}, 1, 1, 0.5f); },
         local, {1, 2, 0}, {2, 1, 0}},
        {"PathLinear", atLocal({0, 0, 0}),
         [](Transform& t) { return tween::LocalPath(t, {{1, 0, 0}, {1, 1, 0}}, 0.5f); }, local, {1, 0, 0},
         {1, 1, 0}},
        {"PathWorld", none, [](Transform& t) { return tween::Path(t, {{10, 3, 0}, {14, 3, 0}}, 0.5f); }, world,
         {10.5f, 3, 0}, {14, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parent = NewObject("Parent");
        // Moved away from the origin so that world and local positions differ. A world tween that
        // wrote local values, or the reverse, would be off by 10.
        parent.SetPosition({10, 0, 0});
        Transform& t = NewObject();
        t.SetParent(&parent, false);
        c.setUp(t);
        Tween tw = c.make(t).SetEase(Ease::Linear);
        Frames(15);
        // Angles are compared by their difference round the circle, because a hair below 0 reads
        // as nearly 360.
        if (std::string(c.name).rfind("Rotate", 0) == 0) {
            EXPECT_NEAR(DeltaAngle(c.read(t).z, c.half.z), 0, 1e-2f);
        } else {
            ExpectNear(c.read(t), c.half);
        }
        EXPECT_TRUE(tw.IsPlaying());
        Frames(15);
        if (std::string(c.name).rfind("Rotate", 0) == 0) EXPECT_NEAR(DeltaAngle(c.read(t).z, c.end.z), 0, 1e-2f);
        else ExpectNear(c.read(t), c.end);
        // A finished tween is removed by default, so its handle is no longer active.
        EXPECT_FALSE(tw.IsActive());
    }
}

TEST_F(TweenTest, BeyondAndRelativeRotationsTurnAllTheWay) {
    // Sampled at every frame the angle keeps growing: 720 is two turns, a relative 360 one turn.
    struct Case {
        RotateMode mode;
        float end, turned;
    };
    for (Case c : {Case{RotateMode::Beyond360, 720, 720}, Case{RotateMode::Relative, 360, 360},
                   Case{RotateMode::Shortest, 360, 0}}) {
        Transform& t = NewObject();
        tween::LocalRotate(t, {0, 0, c.end}, 0.5f, c.mode).SetEase(Ease::Linear);
        float turned = 0, last = 0;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            float now = t.localEulerAngles().z;
            // Adds up the signed turn of each frame. Two turns in 30 frames are 24 degrees a
            // frame, far below the 180 at which the direction would become unclear. The end angle
            // alone could not tell 720 from 0, and the shortest way to 360 is not to turn.
            turned += DeltaAngle(last, now);
            last = now;
        }
        EXPECT_NEAR(turned, c.turned, 0.05f) << static_cast<int>(c.mode);
    }
}

TEST_F(TweenTest, AnchoredPositionsAndJump) {
    RectTransform& r = NewRect();
    r.SetAnchoredPosition({-470, 50});
    // Two tweens on one position, each keeping to its own axis. After 15 frames x is halfway, -470
    // + 160 = -310, while y has already finished its shorter run.
    tween::AnchorPosX(r, -150, 0.5f).SetEase(Ease::Linear);
    tween::AnchorPosY(r, 0, 0.25f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(r.anchoredPosition().x, -310, 1e-2f);
    EXPECT_NEAR(r.anchoredPosition().y, 0, 1e-3f);
    Frames(15);
    EXPECT_NEAR(r.anchoredPosition().x, -150, 1e-3f);

    tween::AnchorPos(r, {0, 0}, 0.5f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_EQ(r.anchoredPosition(), (Vec2{0, 0}));

    tween::AnchorJump(r, {20, 10}, 30, 1, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(r.anchoredPosition().x, 10, 1e-2f);
    // The jump's height comes on top of the straight line from 0 to 10: 5 halfway, plus 30. At the
    // end only the line's 10 remains.
    EXPECT_NEAR(r.anchoredPosition().y, 5 + 30, 1e-2f);
    Frames(15);
    EXPECT_NEAR(r.anchoredPosition().y, 10, 1e-3f);
}

TEST_F(TweenTest, GetterSetterValues) {
    float f = 1;
    Vec2 v2{0, 0};
    Color c{1, 0, 0, 1};
    Color faded{0.2f, 0.4f, 0.6f, 1};
    int updates = 0;
    // The getter supplies the start value and the setter receives each new one. The lambdas hold
    // references to these locals, and all four tweens end within the 30 frames stepped here.
    tween::To(nullptr, [&] { return f; }, [&](float x) { f = x; }, 3.0f, 0.5f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; });
    tween::To(nullptr, [&] { return v2; }, [&](Vec2 x) { v2 = x; }, Vec2{4, -2}, 0.5f).SetEase(Ease::Linear);
    tween::To(nullptr, [&] { return c; }, [&](Color x) { c = x; }, Color{0, 0, 1, 0}, 0.5f).SetEase(Ease::Linear);
    tween::ToAlpha(nullptr, [&] { return faded; }, [&](Color x) { faded = x; }, 0.0f, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(f, 2, 1e-4f);
    EXPECT_NEAR(v2.x, 2, 1e-4f);
    EXPECT_NEAR(v2.y, -1, 1e-4f);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.b, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    // A fade changes the alpha only; the colour may change meanwhile and is kept.
    faded.r = 0.9f;
    Frames(15);
    EXPECT_EQ(f, 3.0f);
    // One update for each frame, the last one included.
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(c, (Color{0, 0, 1, 0}));
    // The red changed halfway survives, so the fade must read the colour afresh and write back
    // everything but the alpha as it found it.
    EXPECT_EQ(faded, (Color{0.9f, 0.4f, 0.6f, 0}));
}

TEST_F(TweenTest, CatmullRomPathPassesThroughItsPoints) {
    Transform& t = NewObject();
    tween::LocalPath(t, {{1, 1, 0}, {2, 0, 0}}, 1.0f, PathKind::CatmullRom).SetEase(Ease::Linear);
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // The path starts at the object's own position, the origin. The peak is sampled once a
        // frame and may fall between two samples or slightly above the point, hence a tolerance of
        // 0.1 here and a ceiling of 1.2.
        highest = std::max(highest, t.localPosition().y);
        EXPECT_LE(t.localPosition().y, 1.2f);
    }
    EXPECT_NEAR(highest, 1, 0.1f);  // it goes through (1, 1) on a curve
    ExpectNear(t.localPosition(), {2, 0, 0});
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndComesBack) {
    for (bool fadeOut : {true, false}) {
        Transform& t = NewObject();
        t.SetLocalPosition({5, 5, 1});
        tween::ShakePosition(t, 1.0f, Vec3{0.2f, 0.1f, 0}, 30, 90, fadeOut);
        float early = 0, late = 0;
        // Stops one frame short of the 60 that the shake lasts; the last frame is stepped
        // separately below, where the position must be exactly the one it started from.
        for (int i = 1; i <= 59; ++i) {
            Frames(1);
            Vec3 d = t.localPosition() - Vec3{5, 5, 1};
            // The strength limits each axis on its own, and an axis of strength 0 must not move at
            // all.
            ASSERT_LE(std::fabs(d.x), 0.2f + 1e-5f);
            ASSERT_LE(std::fabs(d.y), 0.1f + 1e-5f);
            ASSERT_EQ(d.z, 0.0f);
            // Compares the largest offset of the first 15 frames with that of the last 15. With
            // fading, the late one must be less than half the early one; without it, only the
            // limits hold.
            if (i <= 15) early = std::max(early, d.Length());
            if (i >= 45) late = std::max(late, d.Length());
        }
        EXPECT_GT(early, 0.05f);
        if (fadeOut) {
            EXPECT_LT(late, early * 0.5f);
        }
        Frames(1);
        EXPECT_EQ(t.localPosition(), (Vec3{5, 5, 1}));
    }

    RectTransform& r = NewRect();
    r.SetAnchoredPosition({100, 0});
    tween::ShakeAnchorPos(r, 0.5f, 10, 20, 40, true);
    Transform& spin = NewObject();
    tween::ShakeRotation(spin, 0.5f, 15);
    Transform& size = NewObject();
    tween::ShakeScale(size, 0.5f, 0.2f);
    // After 5 frames the values only need to differ from the start, as their exact course is not
    // fixed here. The 25 frames further down complete the 0.5 s, and all three must be back.
    Frames(5);
    EXPECT_NE(r.anchoredPosition(), (Vec2{100, 0}));
    EXPECT_GT(std::fabs(DeltaAngle(0, spin.localEulerAngles().z)), 0.01f);
    EXPECT_NE(size.localScale(), Vec3::One());
    Frames(25);
    EXPECT_EQ(r.anchoredPosition(), (Vec2{100, 0}));
    EXPECT_NEAR(DeltaAngle(0, spin.localEulerAngles().z), 0, 1e-3f);
    EXPECT_EQ(size.localScale(), Vec3::One());
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    Transform& t = NewObject();
    bool started = false;
    tween::LocalMoveX(t, 10, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { started = true; });
    Frames(20);
    EXPECT_FALSE(started);
    // The delay lasts 30 frames, of which 20 have passed. The start is read only when it ends, so
    // the move goes from 4 to 10 and is at 7 halfway; a start read on creation would give 5.
    t.SetLocalPosition({4, 0, 0});  // moved by someone else during the delay
    Frames(10);
    EXPECT_TRUE(started);
    EXPECT_NEAR(t.localPosition().x, 4, 1e-4f);
    Frames(15);
    EXPECT_NEAR(t.localPosition().x, 7, 1e-3f);
    Frames(15);
    EXPECT_EQ(t.localPosition().x, 10);
}

TEST_F(TweenTest, FromAndRelative) {
    Transform& a = NewObject();
    a.SetLocalScale({2, 2, 2});
    // From turns the tween round: the given value is where it starts and the present one where it
    // ends. The scale drops to 0, passes 1 and returns to 2.
    tween::Scale(a, 0, 0.5f).From().SetEase(Ease::Linear);
    ExpectNear(a.localScale(), {0, 0, 0});  // applied at once
    Frames(15);
    ExpectNear(a.localScale(), {1, 1, 1});
    Frames(15);
    ExpectNear(a.localScale(), {2, 2, 2});

    Transform& b = NewObject();
    b.SetLocalPosition({1, 0, 0});
    // Relative adds the given value to the start: 1 + 2 = 3.
    tween::LocalMoveX(b, 2, 0.5f).SetRelative().SetEase(Ease::Linear);
    Frames(30);
    EXPECT_EQ(b.localPosition().x, 3);

    Transform& c = NewObject();
    c.SetLocalPosition({1, 0, 0});
    // With true, the starting point is itself an offset from the present value: 1 - 4 = -3, and
    // the tween then runs back to 1.
    tween::LocalMoveX(c, -4, 0.5f).From(true).SetEase(Ease::Linear);
    EXPECT_EQ(c.localPosition().x, -3);
    Frames(30);
    EXPECT_EQ(c.localPosition().x, 1);
}

TEST_F(TweenTest, Loops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Frames must rise within a case, since the test steps forward by the difference from the
        // one before.
        std::vector<std::pair<int, float>> framesAndValues;  // value of x (0 -> 1 over 0.5 s, linear)
        int stepsAtEnd;  // step-complete callbacks at frame 120
        bool completes;
    };
    // A pass takes 30 frames. Where one pass ends and another follows, the value already belongs
    // to the next, so a restart reads 0 at frame 30; only the last pass stays at its end, 1 at
    // frame 60. Three yoyo passes go up, down and up, so they finish at 1. In 120 frames the
    // endless cases complete four passes.
    const Case cases[] = {
        {"restart twice", 2, LoopType::Restart, {{15, 0.5f}, {29, 29 / 30.0f}, {30, 0}, {45, 0.5f}, {60, 1}}, 2, true},
        {"yoyo three", 3, LoopType::Yoyo, {{15, 0.5f}, {30, 1}, {45, 0.5f}, {60, 0}, {75, 0.5f}, {90, 1}}, 3, true},
        {"restart endless", -1, LoopType::Restart, {{15, 0.5f}, {105, 0.5f}, {120, 0}}, 4, false},
        {"yoyo endless", -1, LoopType::Yoyo, {{45, 0.5f}, {60, 0}, {90, 1}, {120, 0}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = NewObject();
        int steps = 0, completes = 0;
        Tween tw = tween::LocalMoveX(t, 1, 0.5f)
                       .SetEase(Ease::Linear)
                       .SetLoops(c.loops, c.type)
                       .OnStepComplete([&] { ++steps; })
                       .OnComplete([&] { ++completes; });
        int frame = 0;
        for (auto [at, value] : c.framesAndValues) {
            Frames(at - frame);
            frame = at;
            EXPECT_NEAR(t.localPosition().x, value, 1e-4f) << "frame " << at;
        }
        Frames(120 - frame);
        EXPECT_EQ(steps, c.stepsAtEnd);
        EXPECT_EQ(completes, c.completes ? 1 : 0);
        EXPECT_EQ(tw.IsActive(), !c.completes);
        if (!c.completes) {
            EXPECT_EQ(tw.CompletedLoops(), 4);
            EXPECT_TRUE(std::isinf(tw.Duration()));
            // An endless tween would run on into the next case and call back into counters that no
            // longer exist.
            tw.Kill();
        }
    }
}

TEST_F(TweenTest, RelativeYoyoPulseFromThePresentScale) {
    Transform& t = NewObject();
    t.SetLocalScale({2, 2, 1});
    // The start scale is taken once, so the pulse swings between 2 and 2.1. Adding the offset anew
    // in each pass would make the object grow. The default ease does not matter, as only the ends
    // of the passes are read.
    tween::Scale(t, Vec3{0.1f, 0.1f, 0}, 0.5f).SetRelative().SetLoops(-1, LoopType::Yoyo);
    Frames(30);
    ExpectNear(t.localScale(), {2.1f, 2.1f, 1});
    Frames(30);
    ExpectNear(t.localScale(), {2, 2, 1});
    Frames(30);
    ExpectNear(t.localScale(), {2.1f, 2.1f, 1});
}

TEST_F(TweenTest, ZeroDurationAndBadDurationEndAtOnce) {
    float v = 0;
    int done = 0;
    tween::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 5.0f, 0).OnComplete([&] { ++done; });
    // A duration that is not a number is reported when the tween is made, before any frame, and
    // the tween then ends like one of zero length. It was made after the other, so its 7 is the
    // value that remains.
    tween::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 7.0f, NAN).OnComplete([&] { ++done; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "duration"));
    Frames(1);
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, HandleStateAndControl) {
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    none.SetEase(Ease::InBack).Complete();  // a gone handle does nothing

    Transform& t = NewObject();
    // With auto kill off the tween outlives its end, which lets the test look at it complete and
    // start it again.
    Tween tw = tween::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f).SetAutoKill(false);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FLOAT_EQ(tw.Duration(), 0.5f);
    Frames(30);
    // Of the 30 frames, 15 went into the delay. Elapsed and Duration both leave the delay out, so
    // this is 0.25 s of 0.5.
    EXPECT_NEAR(tw.Elapsed(), 0.25f, 1e-4f);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Frames(30);
    // The 30 paused frames must not move anything; the 15 frames after Play are then just enough
    // to finish.
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    tw.Play();
    Frames(15);
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_TRUE(tw.IsActive());  // auto kill is off: it stays, complete
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_EQ(t.localPosition().x, 1);

    tw.Restart(false);  // back to the start at once, without the delay
    EXPECT_EQ(t.localPosition().x, 0);
    Frames(15);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4f);
    // Jumps to the end value at once, without waiting for a frame.
    tw.Complete();
    EXPECT_EQ(t.localPosition().x, 1);
    // Needed because auto kill is off: completing alone would leave the tween in the count checked
    // below.
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 0u);
}

}  // namespace
