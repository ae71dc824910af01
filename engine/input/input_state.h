// The input of one frame, built from device events at the start of the frame.
//
// Each control (a mouse button, a key, a finger, the focus) changes at most once a frame, so a
// frame always reads a consistent press or release: an event that would change a control a
// second time in the same frame is refused and waits for the next frame (Apply answers false).
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_event.h"

namespace engine {

// The finger that the primary pointer drives on a phone.
constexpr int kPointerFingerId = 0;

class InputState {
public:
    // Starts a frame at `realTime` seconds: clears this frame's downs and ups, drops the touches
    // that ended in the previous frame.
    void BeginFrame(double realTime);
    // Applies one device event; `phone` turns on the mouse emulation of the first touch and
    // routes the primary pointer to a finger. False when the event must wait for the next frame.
    bool Apply(const InputEvent& event, bool phone);
    // Derives the frame's touches, deltas and acceleration.
    void EndFrame(bool phone);
    // Claims a control that changes outside Apply (the focus); false when it already changed.
    bool ClaimFocus();

    bool MouseDown(int button) const { return InRange(button) && m_mouseDown.test(button); }
    bool MouseHeld(int button) const { return InRange(button) && m_mouseHeld.test(button); }
    bool MouseUp(int button) const { return InRange(button) && m_mouseUp.test(button); }
    Vec2 mousePosition() const { return m_mousePosition; }
    Vec2 mouseDelta() const { return m_mouseDelta; }

    const std::vector<Touch>& touches() const { return m_touches; }
    bool multiTouchEnabled() const { return m_multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { m_multiTouch = enabled; }
    bool touchSeen() const { return m_touchSeen; }

    bool KeyDown(KeyCode key) const { return KeyInRange(key) && m_keyDown.test(Index(key)); }
    bool KeyHeld(KeyCode key) const { return KeyInRange(key) && m_keyHeld.test(Index(key)); }
    bool KeyUp(KeyCode key) const { return KeyInRange(key) && m_keyUp.test(Index(key)); }
    bool anyKeyDown() const { return m_keyDown.any() || m_mouseDown.any(); }

    Vec3 acceleration() const { return m_acceleration; }

private:
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    static bool InRange(int button) { return button >= 0 && button < kMouseButtonCount; }
    static bool KeyInRange(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }

    struct Finger {
        int id;
        Vec2 position;
        Vec2 framePosition;  // where it was when the frame began
        TouchPhase phase;
        int tapCount;
        bool counted;         // reported as a touch (false: ignored while multi-touch is off)
        bool emulatesMouse;   // drives mouse button 0 on a phone
        bool active() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
    };

    enum class Control : uint32_t { Mouse, Key, Finger, Focus };
    bool Changed(Control kind, int code) const;
    void Claim(Control kind, int code);

    bool ApplyMouseDown(int button, std::optional<Vec2> position);
    bool ApplyMouseUp(int button, std::optional<Vec2> position);
    bool ApplyKey(KeyCode key, bool down);
    bool ApplyTouchDown(int id, Vec2 position, bool phone);
    bool ApplyTouchMove(int id, Vec2 position);
    bool ApplyTouchEnd(int id, std::optional<Vec2> position, TouchPhase phase);
    Finger* ActiveFinger(int id);
    bool AnyCounted(bool activeOnly) const;
    int TapCountFor(Vec2 position) const;
    Vec3 DeviceAcceleration(bool phone) const;

    double m_now = 0;
    std::vector<uint64_t> m_changed;  // controls changed this frame

    std::bitset<kMouseButtonCount> m_mouseHeld, m_mouseDown, m_mouseUp;
    Vec2 m_mousePosition, m_mouseFramePosition, m_mouseDelta;

    std::vector<Finger> m_fingers;  // in the order they went down
    std::vector<Touch> m_touches;
    bool m_multiTouch = true;
    bool m_touchSeen = false;
    struct LastTap {
        double time = -1e9;
        Vec2 position;
        int count = 0;
    } m_lastTap;

    std::bitset<kKeys> m_keyHeld, m_keyDown, m_keyUp;

    std::optional<Vec3> m_tilt;    // set by the injector
    std::optional<Vec3> m_sensor;  // the device's accelerometer
    Vec3 m_acceleration{0, 0, -1};
};

}  // namespace engine
