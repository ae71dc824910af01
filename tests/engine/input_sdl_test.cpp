// The window's SDL events, fed to the input system as the pump would, without a window.
#include "input_test_util.h"

#include "engine/app/application.h"
#include "engine/input/input_system.h"

namespace {
using namespace engine;
using enginetest::InputTest;

// A window of 512 x 384 points drawn at twice the pixels.
const ScreenMapping kHiDpi{512, 384, 1024, 768};

// SDL_Event is a union whose type field picks the member that is read, so each builder zeroes it
// all and fills the member for its type. Mouse positions are window points with y down;
// SDL_TOUCH_MOUSEID as which marks an event SDL made from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// A finger's x and y are fractions of the window from 0 to 1, not points as the mouse has. A
// device other than SDL_MOUSE_TOUCHID, such as the default, counts as a real touch screen.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

class SdlInputTest : public InputTest {
protected:
    // Game code sees the effect of a fed event after the next E().Step(), so the tests step
    // between feeding and checking. The default mapping has one pixel to a point.
    void Feed(const SDL_Event& e, const ScreenMapping& m = ScreenMapping::Same(1024, 768)) {
        E().GetSystem<InputSystem>()->FeedSdlEvent(e, m);
    }
};

TEST_F(SdlInputTest, MouseEventsBecomeScreenPixelsWithYUp) {
    Feed(MouseMotion(0, 0), kHiDpi);
    E().Step();
    // One point covers 2 x 2 pixels here, and the result is the lowest row of that block counted
    // from the bottom: 768 - (0 + 1) * 2 = 766. Row 383 below gives 768 - 384 * 2 = 0, and x is
    // just doubled, 100 to 200.
    EXPECT_EQ(Input::mousePosition(), (Vec3{0, 766, 0}));  // the top-left point
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 383), kHiDpi);
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 383), kHiDpi);
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), (Vec3{200, 0, 0}));  // the bottom row
    // A fast click, down and up between two frames, shows its release a frame later, and what
    // came after the release waits with it.
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 10, 10));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 10, 10));
    // The left button has been held since the presses above. This release is queued behind the
    // middle button's, so both it and its position show up in the second frame.
    Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 20));
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{10, 757, 0}));
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{20, 747, 0}));
}

TEST_F(SdlInputTest, FingersGetSmallIdsAndScreenPoints) {
    Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), kHiDpi);
    Feed(Finger(SDL_FINGERDOWN, 42, 1.0f, 1.0f), kHiDpi);
    E().Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // x is 0.25 * 1024 = 256 and y is 768 - 0.25 * 768 = 576. Unlike a mouse point, a finger has
    // no row height to take off, so the corner at (1, 1) lands on exactly (1024, 0).
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{256, 576}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{1024, 0}));
    // The first finger lifts; a new one takes the lowest free id, and a motion of an unknown
    // finger is dropped.
    Feed(Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f), kHiDpi);
    Feed(Finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f), kHiDpi);
    E().Step();
    Feed(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), kHiDpi);
    E().Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // Touches are listed in the order they began, so finger 42 stays at index 0 and the newcomer,
    // although it has the lower id, is at index 1.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{512, 384}));
    // On the desktop the mouse that SDL makes of a touch is a mouse; a mouse posing as a finger is not a touch.
    Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
    E().Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlInputTest, OnAPhoneTouchesAloneDriveTheMouse) {
    SimulatePhone();
    Feed(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    // On a phone such events are dropped. Taken as mouse input they would pull the pointer away
    // from the touch at (512, 384), and the release further down would let go of button 0 while
    // the finger still rests on the screen.
    Feed(MouseMotion(900, 900, SDL_TOUCH_MOUSEID));  // what SDL makes of the same touch
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 900, 900, SDL_TOUCH_MOUSEID));
    E().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{512, 384, 0}));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 900, 900, SDL_TOUCH_MOUSEID));
    E().Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, KeysMapToKeyCodesAndRepeatsAreIgnored) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_UP, KeyCode::UpArrow},
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},            {SDLK_7, KeyCode::Alpha7},
        {SDLK_F5, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromSdl(c.sdl), c.key) << c.sdl;

    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    E().Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The repeat must not count as a second press, yet the key goes on being held.
    Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE, 1));
    E().Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Feed(Key(SDL_KEYUP, SDLK_ESCAPE));
    Feed(Key(SDL_KEYDOWN, SDLK_LEFT));
    E().Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    // On the desktop the left arrow stands in for tilt: held alone, it reads as a full -1 on x.
    EXPECT_EQ(Input::acceleration(), (Vec3{-1, 0, 0}));
}

TEST_F(SdlInputTest, QuitAndFocusReachTheApplication) {
    Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    E().Step();
    EXPECT_FALSE(Application::isFocused());
    Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    E().Step();
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(engine::Application::Of(E()).quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Feed(quit);
    E().Step();
    EXPECT_TRUE(engine::Application::Of(E()).quitRequested());
}

TEST_F(SdlInputTest, AccelerometerReadsGravityInG) {
    SimulatePhone();
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    // SDL reports the push that holds the device up, in metres per second squared, while
    // Input::acceleration gives the pull of gravity in g. Each axis is therefore divided by
    // standard gravity and negated: -g/2 becomes 0.5 and g becomes -1.
    e.sensor.data[0] = -SDL_STANDARD_GRAVITY / 2;  // right edge down
    e.sensor.data[2] = SDL_STANDARD_GRAVITY;        // face up
    Feed(e);
    E().Step();
    Vec3 a = Input::acceleration();
    EXPECT_FLOAT_EQ(a.x, 0.5f);
    EXPECT_FLOAT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(a.z, -1.0f);
}

TEST_F(SdlInputTest, FramesPumpSdlOnceVideoIsUp) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Reset before the skip below, so the hint does not outlive its use on either path.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (failed) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    // Starting video can queue events of its own; they are cleared so that the step below deals
    // with the two pushed here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<Uint32> heard;
    E().GetSystem<InputSystem>()->AddSdlEventListener([&](const SDL_Event& e) { heard.push_back(e.type); });
    SDL_Event key = Key(SDL_KEYDOWN, SDLK_SPACE);
    SDL_Event click = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0);
    SDL_PushEvent(&key);
    SDL_PushEvent(&click);
    E().Step();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // With no window the screen's size maps the point.
    EXPECT_EQ(Input::mousePosition(), (Vec3{0, 767, 0}));
    EXPECT_NE(std::find(heard.begin(), heard.end(), Uint32(SDL_KEYDOWN)), heard.end());
}

}  // namespace
