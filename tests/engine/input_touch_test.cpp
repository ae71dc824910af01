// Touches: phases, multi-touch on and off, tap counts, and the phone's mouse emulation.
#include "input_test_util.h"

namespace {
using namespace engine;
using enginetest::InputTest;
using enginetest::PointerFrame;

std::vector<Touch> Touches() {
    std::vector<Touch> out;
    for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i));
    return out;
}

std::vector<int> FingerIds() {
    std::vector<int> ids;
    for (const Touch& t : Touches()) ids.push_back(t.fingerId);
    return ids;
}

TEST_F(InputTest, DesktopPointerIsAMouseWithNoTouches) {
    in().Press({40, 50});
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::touchSupported());
}

TEST_F(InputTest, OneFingerGoesThroughItsPhases) {
    in().TouchDown(4, {10, 10});
    in().TouchMove(4, {12, 10});  // moved in the frame it began: still Began, no delta
    in().NextFrame();
    in().TouchMove(4, {15, 14});
    in().NextFrame();
    in().NextFrame();
    in().TouchUp(4, {16, 14});
    struct Want {
        TouchPhase phase;
        Vec2 position, delta;
    };
    const Want want[] = {
        {TouchPhase::Began, {12, 10}, {0, 0}},
        {TouchPhase::Moved, {15, 14}, {3, 4}},
        {TouchPhase::Stationary, {15, 14}, {0, 0}},
        {TouchPhase::Ended, {16, 14}, {1, 0}},
    };
    for (const Want& w : want) {
        E().Step();
        ASSERT_EQ(Input::touchCount(), 1);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 4);
        EXPECT_EQ(t.phase, w.phase);
        EXPECT_EQ(t.position, w.position);
        EXPECT_EQ(t.deltaPosition, w.delta);
    }
    E().Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touchSupported());
    // A touch on the desktop is no mouse press.
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, MultiTouchOnReportsEveryFingerInOrder) {
    in().TouchDown(1, {10, 10});
    in().TouchDown(0, {20, 20});
    E().Step();
    EXPECT_EQ(FingerIds(), (std::vector<int>{1, 0}));
    in().TouchCancel(1);
    E().Step();
    auto touches = Touches();
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(touches[1].phase, TouchPhase::Stationary);
    E().Step();
    EXPECT_EQ(FingerIds(), (std::vector<int>{0}));
}

TEST_F(InputTest, MultiTouchOffCountsOnlyTheFirstFinger) {
    E();
    Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
    in().TouchDown(0, {10, 10});
    in().TouchDown(1, {50, 50});  // while finger 0 is held: ignored for its whole life
    E().Step();
    EXPECT_EQ(FingerIds(), (std::vector<int>{0}));
    in().TouchUp(0);
    in().TouchMove(1, {60, 60});
    E().Step();
    EXPECT_EQ(FingerIds(), (std::vector<int>{0}));  // ended this frame
    E().Step();
    EXPECT_EQ(Input::touchCount(), 0);  // finger 1 is still down, and still ignored
    in().TouchUp(1);
    in().NextFrame();
    // A new finger put down in the frame the counted one lifts waits a frame: never two at once.
    in().TouchDown(2, {5, 5});
    in().TouchUp(2);
    in().TouchDown(3, {7, 7});
    std::vector<std::vector<int>> seen;
    for (int i = 0; i < 4; ++i) {
        E().Step();
        seen.push_back(FingerIds());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{}, {2}, {2}, {3}}));
}

TEST_F(InputTest, QuickTapsNearEachOtherCountUp) {
    struct Case {
        Vec2 second;
        int framesBetween;
        int wantTapCount;
    };
    const Case cases[] = {
        {{100, 100}, 5, 2},   // same place, soon
        {{130, 100}, 5, 2},   // near
        {{200, 100}, 5, 1},   // too far
        {{100, 100}, 40, 1},  // too late (over half a second)
    };
    for (const Case& c : cases) {
        in().TouchDown(0, {100, 100});
        in().NextFrame();
        in().TouchUp(0);
        in().Wait(c.framesBetween);
        in().TouchDown(0, c.second);
        in().NextFrame();
        in().TouchUp(0);
        in().Wait(60);  // the next case starts afresh
        E().StepFrames(2 + c.framesBetween);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        EXPECT_EQ(Input::GetTouch(0).tapCount, c.wantTapCount) << c.second.x << " after " << c.framesBetween;
        E().StepUntil([&] { return !in().Pending(); });
    }
}

TEST_F(InputTest, GetTouchOutsideTheTouchesIsLogged) {
    E();
    for (int index : {0, -1}) {
        Touch t = Input::GetTouch(index);
        EXPECT_EQ(t.fingerId, -1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(InputTest, PhoneFirstTouchDrivesTheMouse) {
    SimulatePhone();
    EXPECT_TRUE(Input::touchSupported());
    // The primary pointer is finger 0 on a phone: a drag is a touch, and the mouse follows it.
    in().Drag({{100, 100}, {100, 140}}, 2);
    std::vector<PointerFrame> mouse;
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 4; ++i) {
        E().Step();
        mouse.push_back(InputTest::Pointer());
        ASSERT_EQ(FingerIds(), (std::vector<int>{0}));
        phases.push_back(Input::GetTouch(0).phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
    std::vector<PointerFrame> want = {
        {true, true, false, {100, 100}, {100, 100}},
        {false, true, false, {100, 120}, {0, 20}},
        {false, true, false, {100, 140}, {0, 20}},
        {false, false, true, {100, 140}, {0, 0}},
    };
    EXPECT_EQ(mouse, want);
}

TEST_F(InputTest, PhoneMouseFollowsOnlyTheFirstOfSeveralFingers) {
    SimulatePhone();
    in().TouchDown(3, {10, 10});
    in().TouchDown(5, {90, 90});
    E().Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), (Vec3{10, 10, 0}));
    in().TouchMove(5, {80, 80});
    in().TouchUp(5);
    E().Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{10, 10, 0}));
    in().TouchUp(3, {12, 12});
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{12, 12, 0}));
    // A second button is still a mouse button on a phone.
    in().Press({1, 1}, 1);
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
