// Frame-by-frame state of the mouse, keys, tilt and focus under injected input.
#include "input_test_util.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"

namespace {
using namespace engine;
using enginetest::InputTest;
using enginetest::PointerFrame;

// What game code sees of the pointer in its Update of each frame.
class PointerRecorder : public Component {
public:
    std::vector<PointerFrame> frames;
    // Each Update adds one entry, so the index in frames is the number of frames since the list
    // was last cleared.
    void Update() override {
        frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                          Input::mousePosition().xy(), Input::mouseDelta()});
    }
};

class FocusRecorder : public Component {
public:
    std::vector<bool> calls;
    void OnApplicationFocus(bool focused) override { calls.push_back(focused); }
};

TEST_F(InputTest, PressHoldReleaseAsUpdateSeesIt) {
    E();
    auto go = GameObject::Create("probe");
    auto rec = go->AddComponent<PointerRecorder>();
    E().Step();  // the recorder starts
    // Drops anything recorded while the component was starting, so that index 0 is the frame of
    // the press.
    rec->frames.clear();

    // These calls only queue input; the frames run in StepFrames below. The press lands on frame
    // 1, the wait puts the move on frame 3, and the frame break puts the release on frame 4,
    // leaving two idle frames out of six.
    in().Press({100, 200});
    in().Wait(2);
    in().Move({110, 190});
    in().NextFrame();
    in().Release();
    E().StepFrames(6);

    // The pointer starts at the origin, so the first frame reports the full jump of (100, 200) as
    // its delta. The later move gives (110, 190) minus (100, 200), which is (10, -10). On the
    // frame of the release the button no longer counts as held.
    std::vector<PointerFrame> want = {
        {true, true, false, {100, 200}, {100, 200}},   // down, from the origin
        {false, true, false, {100, 200}, {0, 0}},      // held
        {false, true, false, {110, 190}, {10, -10}},   // held, moved
        {false, false, true, {110, 190}, {0, 0}},      // up where it was
        {false, false, false, {110, 190}, {0, 0}},
        {false, false, false, {110, 190}, {0, 0}},
    };
    EXPECT_EQ(rec->frames, want);
    EXPECT_FALSE(in().Pending());
}

// The tap needs two frames although it is queued by one call, and the third shows that nothing
// lingers.
TEST_F(InputTest, TapIsDownThenUpOnTheNextFrame) {
    in().Tap({5, 6});
    auto frames = StepPointer(3);
    EXPECT_EQ(frames[0], (PointerFrame{true, true, false, {5, 6}, {5, 6}}));
    EXPECT_EQ(frames[1], (PointerFrame{false, false, true, {5, 6}, {0, 0}}));
    EXPECT_EQ(frames[2], (PointerFrame{false, false, false, {5, 6}, {0, 0}}));
}

TEST_F(InputTest, SecondChangeOfAControlInOneFrameWaitsForTheNext) {
    // Queued with no frame break: each press and release still lands on its own frame, and a
    // move queued after a waiting release waits with it.
    in().Press({1, 1});
    in().Release();
    in().Press({2, 2});
    // A move does not change a button, so it shares the frame of the press before it. The third
    // frame therefore ends at (3, 3), and (2, 2) is never seen.
    in().Move({3, 3});
    in().Release();
    in().KeyDown(KeyCode::Space);
    in().KeyUp(KeyCode::Space);
    std::vector<std::pair<bool, bool>> downUp;
    std::vector<Vec2> positions;
    std::vector<bool> spaceDown;
    for (int i = 0; i < 5; ++i) {
        E().Step();
        downUp.emplace_back(Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
        positions.push_back(Input::mousePosition().xy());
        spaceDown.push_back(Input::GetKeyDown(KeyCode::Space));
    }
    using P = std::pair<bool, bool>;
    EXPECT_EQ(downUp, (std::vector<P>{{true, false}, {false, true}, {true, false}, {false, true}, {false, false}}));
    EXPECT_EQ(positions, (std::vector<Vec2>{{1, 1}, {1, 1}, {3, 3}, {3, 3}, {3, 3}}));
    // The key waits behind the last release: down in the fourth frame, up in the fifth.
    EXPECT_EQ(spaceDown, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(InputTest, OtherButtonsAreIndependentOfThePrimary) {
    // Two different buttons are different controls, so both presses land on the same frame.
    in().Press({10, 10}, 1);
    in().Press({10, 10}, 0);
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    in().Release(1);
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Indexes below zero, at the count and far past it must answer false instead of reading
    // outside the button state.
    for (int bad : {-1, kMouseButtonCount, 99}) {
        EXPECT_FALSE(Input::GetMouseButton(bad));
        EXPECT_FALSE(Input::GetMouseButtonDown(bad));
    }
}

TEST_F(InputTest, DragFollowsThePathOverItsFrames) {
    // 30 px right then 10 px up: 4 frames of 10 px each along the path.
    in().Drag({{0, 0}, {30, 0}, {30, 10}}, 4);
    // Seven frames cover the press at the first point, four moves, the release at the last point
    // and one idle frame.
    auto frames = StepPointer(7);
    std::vector<PointerFrame> want = {
        {true, true, false, {0, 0}, {0, 0}},
        {false, true, false, {10, 0}, {10, 0}},
        {false, true, false, {20, 0}, {10, 0}},
        {false, true, false, {30, 0}, {10, 0}},
        {false, true, false, {30, 10}, {0, 10}},
        {false, false, true, {30, 10}, {0, 0}},
        {false, false, false, {30, 10}, {0, 0}},
    };
    EXPECT_EQ(frames, want);
}

// Sample k of n lies at k/n of the path's whole length, so the start is left out and the last
// sample is the end point. For (0, 0), (10, 0), (10, 30) the length is 40 and four samples are 10
// apart: the first ends the short piece, the other three climb the long one. A path without length
// repeats its point, and zero samples give an empty list.
TEST_F(InputTest, SamplePathSharesTheLengthEqually) {
    struct Case {
        std::vector<Vec2> path;
        int samples;
        std::vector<Vec2> want;
    };
    const Case cases[] = {
        {{{7, 7}}, 3, {{7, 7}, {7, 7}, {7, 7}}},                               // one point: stays
        {{{0, 0}, {0, 0}, {8, 0}}, 2, {{4, 0}, {8, 0}}},                        // zero-length piece
        {{{0, 0}, {10, 0}, {10, 30}}, 4, {{10, 0}, {10, 10}, {10, 20}, {10, 30}}},
        {{{0, 0}, {9, 0}}, 1, {{9, 0}}},
        {{{0, 0}, {9, 0}}, 0, {}},
    };
    for (const Case& c : cases) {
        auto got = SamplePath(c.path, c.samples);
        // Stops the test on a wrong size, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-4f) << "sample " << i;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-4f) << "sample " << i;
        }
    }
}

TEST_F(InputTest, DragWithBadArgumentsIsLogged) {
    // With no point there is nowhere to press, so nothing at all is queued and the error is the
    // only effect.
    in().Drag({}, 5);
    EXPECT_FALSE(in().Pending());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no point"));

    in().Drag({{0, 0}, {4, 0}}, 0);  // taken as one frame of movement
    // Press, one move straight to the end point, then the release: the drag still finishes, so the
    // button is not left held.
    auto frames = StepPointer(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "0 frames"));
    EXPECT_EQ(frames[1].position, (Vec2{4, 0}));
    EXPECT_TRUE(frames[2].up);
}

TEST_F(InputTest, BackKeyPressIsDownOneFrameThenUp) {
    in().KeyPress(KeyCode::Escape);
    std::vector<std::tuple<bool, bool, bool, bool>> seen;  // down, held, up, any key down
    for (int i = 0; i < 3; ++i) {
        E().Step();
        seen.emplace_back(Input::GetKeyDown(KeyCode::Escape), Input::GetKey(KeyCode::Escape),
                          Input::GetKeyUp(KeyCode::Escape), Input::anyKeyDown());
    }
    using T = std::tuple<bool, bool, bool, bool>;
    // A key counts as held on the frame it goes down but not on the frame it goes up, and the
    // release does not count as any key going down.
    EXPECT_EQ(seen, (std::vector<T>{{true, true, false, true}, {false, false, true, false}, {false, false, false, false}}));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Count));
}

TEST_F(InputTest, AnyKeyDownCountsMouseButtons) {
    in().Press({1, 1}, 2);
    E().Step();
    EXPECT_TRUE(Input::anyKeyDown());
    // The button is still held on this second frame; the answer turns false because it reports new
    // presses only.
    E().Step();
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, DesktopArrowKeysTiltTheAccelerometer) {
    struct Case {
        std::vector<KeyCode> held;
        Vec3 want;
    };
    // Without a tilt the device lies flat at (0, 0, -1). An arrow moves the pull onto x or y and
    // sets z to 0, and two arrows on different axes add up without being scaled to length 1. Left
    // and right cancel out, which gives the flat answer again.
    const Case cases[] = {
        {{}, {0, 0, -1}},
        {{KeyCode::LeftArrow}, {-1, 0, 0}},
        {{KeyCode::RightArrow}, {1, 0, 0}},
        {{KeyCode::UpArrow}, {0, 1, 0}},
        {{KeyCode::DownArrow}, {0, -1, 0}},
        {{KeyCode::LeftArrow, KeyCode::UpArrow}, {-1, 1, 0}},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.held) in().KeyDown(k);
        E().Step();
        EXPECT_EQ(Input::acceleration(), c.want) << c.held.size() << " keys";
        // Lets go of the keys and runs a frame, so that the next case starts with none held.
        for (KeyCode k : c.held) in().KeyUp(k);
        E().Step();
    }
}

TEST_F(InputTest, InjectedTiltReplacesTheDeviceUntilCleared) {
    for (Platform p : {Platform::Desktop, Platform::Android}) {
        engine::Application::Of(E()).SetPlatform(p);
        // The arrow stays down while the tilt is injected, so the test shows the injected value
        // winning over a key that would tilt the desktop.
        in().KeyDown(KeyCode::LeftArrow);
        in().Tilt({0.25f, 0, -0.9f});
        E().Step();
        EXPECT_EQ(Input::acceleration(), (Vec3{0.25f, 0, -0.9f}));
        in().ClearTilt();
        E().Step();
        // The arrow keys tilt only on the desktop; a phone without a sensor lies flat.
        EXPECT_EQ(Input::acceleration(), p == Platform::Desktop ? Vec3(-1, 0, 0) : Vec3(0, 0, -1));
        in().KeyUp(KeyCode::LeftArrow);
        E().Step();
    }
}

TEST_F(InputTest, FocusChangesReachTheApplicationAndComponentsOnce) {
    E();
    auto go = GameObject::Create("probe");
    auto rec = go->AddComponent<FocusRecorder>();
    // Both changes are queued together but need two frames: the first step reports false, the
    // second true. The third call repeats the current state, so the recorded list stays at two
    // entries.
    in().Focus(false);
    in().Focus(true);  // a second change waits for the next frame
    E().Step();
    EXPECT_FALSE(Input::focused());
    EXPECT_EQ(rec->calls, (std::vector<bool>{false}));
    E().Step();
    EXPECT_TRUE(Application::isFocused());
    in().Focus(true);  // no change: nobody is told
    E().Step();
    EXPECT_EQ(rec->calls, (std::vector<bool>{false, true}));
}

TEST_F(InputTest, NoInputSystemMeansNeutralAnswers) {
    // The static Input questions go to the current engine, which is now this one without an input
    // system. They answer as if nothing were touched, while asking for the injector throws,
    // because there is nothing to inject into.
    Engine bare;  // no systems installed; current while it lives
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::acceleration(), (Vec3{0, 0, -1}));
    EXPECT_FALSE(Input::IsPointerOverUI());
    EXPECT_THROW(InputInjector::Of(bare), std::logic_error);
}

TEST_F(InputTest, PointerOverUiAsksTheRegisteredQuery) {
    E();
    EXPECT_FALSE(Input::IsPointerOverUI(-1));
    // Answers true for id 3 alone, so the checks below also show that the id is handed on
    // unchanged. Before a query is set, the answer is false.
    Input::SetPointerOverUIQuery([](int id) { return id == 3; });
    EXPECT_TRUE(Input::IsPointerOverUI(3));
    EXPECT_FALSE(Input::IsPointerOverUI(-1));
}

}  // namespace
