// One change of the input devices, as the window's events and the test injector report it.
// The input system applies these at the start of a frame to build that frame's state.
#pragma once

#include <cstdint>

#include "engine/math.h"

namespace engine {

struct InputEvent {
    enum class Kind : uint8_t {
        MouseMove,      // position
        MouseDown,      // code: button; position
        MouseUp,        // code: button; position when hasPosition
        // The primary pointer: the mouse on the desktop; on a phone button 0 is finger 0.
        PointerMove,    // position
        PointerDown,    // code: button; position
        PointerUp,      // code: button; position when hasPosition
        KeyDown,        // code: KeyCode
        KeyUp,
        TouchDown,      // code: finger id; position
        TouchMove,
        TouchUp,        // position when hasPosition
        TouchCancel,
        Tilt,           // value: acceleration that replaces the device's until ClearTilt
        ClearTilt,
        Accelerometer,  // value: a reading of the device's sensor
        Focus,          // code: 1 gained, 0 lost
        Quit,
        FrameBreak,     // the events after it wait for the next frame
    };

    Kind kind = Kind::FrameBreak;
    int code = 0;
    Vec3 value;  // screen position (x, y) or acceleration
    bool hasPosition = true;

    static InputEvent At(Kind kind, int code, Vec2 position) { return {kind, code, Vec3(position), true}; }
    static InputEvent Code(Kind kind, int code) { return {kind, code, {}, false}; }
    static InputEvent Vector(Kind kind, Vec3 value) { return {kind, 0, value, false}; }
};

}  // namespace engine
