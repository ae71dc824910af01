// Polled input, as game code reads it: mouse buttons and position, touches, keys, the
// accelerometer and focus. Everything reads the current engine's frame state, which the input
// system fills at the start of each frame; it stays the same for the whole frame.
//
// Screen points are pixels with the origin at the bottom-left corner and y up.
#pragma once

#include <functional>

#include "engine/math.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    Backspace, Tab, Return, Escape, Space, Delete,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count  // not a key
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position;
    Vec2 deltaPosition;  // since the previous frame; zero in the frame the touch began
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 0;    // 1 for a first tap, 2 for a quick second tap near it, ...
};

// Mouse buttons: 0 primary, 1 secondary, 2 middle, 3 and 4 the side buttons.
constexpr int kMouseButtonCount = 5;

class Input {
public:
    // True in the frame the button went down / while it is held / in the frame it came up.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer position in screen pixels (z 0). On a phone it follows the first touch.
    static Vec3 mousePosition();
    // Pointer movement since the previous frame, in screen pixels.
    static Vec2 mouseDelta();

    // Touches of this frame, ended ones included in the frame they end, in the order they began.
    static int touchCount();
    // An index outside 0..touchCount()-1 is logged and gives a touch with finger id -1.
    static Touch GetTouch(int index);
    // Off: only the first finger counts; another finger put down while it is held is ignored
    // for its whole life. On by default.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool touchSupported();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // A key or a mouse button went down this frame.
    static bool anyKeyDown();

    // The device's acceleration in g. Lying flat it reads (0, 0, -1); tilted to the right, x
    // grows. On the desktop the arrow keys tilt it: left (-1, 0, 0), up (0, 1, 0), ...
    static Vec3 acceleration();

    static bool focused();

    // Whether the pointer (-1 for the mouse, else a finger id) is over a UI element. The UI
    // event system answers this through the query it registers; without one the answer is false.
    static bool IsPointerOverUI(int pointerId = -1);
    static void SetPointerOverUIQuery(std::function<bool(int pointerId)> query);
};

}  // namespace engine
