/*
 * Builds one frame's input state from a run of events. BeginFrame clears the down and up edges,
 * Apply takes events one at a time, and EndFrame derives movement, the touch list and acceleration
 * from the result. Buttons, keys and fingers share one list of controls changed this frame; an
 * event that would change a control a second time is refused and has to be offered again next
 * frame. On a phone, one finger also drives mouse button 0, so its events must pass the checks of
 * both controls.
 */
#include "engine/input/input_state.h"

#include <algorithm>

namespace engine {

namespace {
// A touch that begins this soon after the previous one ended, this close to it, continues its taps.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 40.0f;
}  // namespace

// Must run before the frame's first Apply. Fingers that ended stay listed through the frame they
// end in and are removed here; for the others the Stationary phase is provisional until EndFrame
// compares positions.
void InputState::BeginFrame(double realTime) {
    m_now = realTime;
    m_changed.clear();
    m_mouseDown.reset();
    m_mouseUp.reset();
    m_mouseFramePosition = m_mousePosition;
    m_keyDown.reset();
    m_keyUp.reset();
    std::erase_if(m_fingers, [](const Finger& f) { return !f.active(); });
    for (Finger& f : m_fingers) {
        f.framePosition = f.position;
        f.phase = TouchPhase::Stationary;
    }
}

bool InputState::Changed(Control kind, int code) const {
    // The kind fills the upper 32 bits and the code the lower 32: kind 1 with code 2 gives
    // 0x100000002. The cast through uint32_t keeps a negative code from spreading into the kind's
    // bits. Claim must pack the key in the same way.
    uint64_t key = (static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(code);
    return std::find(m_changed.begin(), m_changed.end(), key) != m_changed.end();
}

void InputState::Claim(Control kind, int code) {
    m_changed.push_back((static_cast<uint64_t>(kind) << 32) | static_cast<uint32_t>(code));
}

// Lets one focus change through per frame: the first call gets true, later ones false until
// BeginFrame clears the list.
bool InputState::ClaimFocus() {
    if (Changed(Control::Focus, 0)) return false;
    Claim(Control::Focus, 0);
    return true;
}

// False means the event must wait for the next frame, and nothing has been changed by it. True
// means it is used up, which includes events that are ignored, so that they cannot block those
// behind them.
bool InputState::Apply(const InputEvent& e, bool phone) {
    using K = InputEvent::Kind;
    std::optional<Vec2> at;
    if (e.hasPosition) at = e.value.xy();
    // Only button 0 stands for the finger; other pointer buttons go to the mouse even on a phone.
    const bool pointerIsFinger = phone && e.code == 0;
    switch (e.kind) {
        case K::MouseMove:
            m_mousePosition = e.value.xy();
            return true;
        case K::MouseDown: return ApplyMouseDown(e.code, at);
        case K::MouseUp: return ApplyMouseUp(e.code, at);
        case K::PointerMove:
            // With no finger down there is no touch to move, so only the pointer position changes.
            if (phone && ActiveFinger(kPointerFingerId)) return ApplyTouchMove(kPointerFingerId, e.value.xy());
            m_mousePosition = e.value.xy();
            return true;
        case K::PointerDown:
            return pointerIsFinger ? ApplyTouchDown(kPointerFingerId, e.value.xy(), phone) : ApplyMouseDown(e.code, at);
        case K::PointerUp:
            return pointerIsFinger ? ApplyTouchEnd(kPointerFingerId, at, TouchPhase::Ended) : ApplyMouseUp(e.code, at);
        case K::KeyDown: return ApplyKey(static_cast<KeyCode>(e.code), true);
        case K::KeyUp: return ApplyKey(static_cast<KeyCode>(e.code), false);
        case K::TouchDown: return ApplyTouchDown(e.code, e.value.xy(), phone);
        case K::TouchMove: return ApplyTouchMove(e.code, e.value.xy());
        case K::TouchUp: return ApplyTouchEnd(e.code, at, TouchPhase::Ended);
        case K::TouchCancel: return ApplyTouchEnd(e.code, at, TouchPhase::Canceled);
        case K::Tilt: m_tilt = e.value; return true;
        case K::ClearTilt: m_tilt.reset(); return true;
        case K::Accelerometer: m_sensor = e.value; return true;
        case K::Focus:
        case K::Quit:
        case K::FrameBreak: return true;  // the system handles these
    }
    return true;
}

bool InputState::ApplyMouseDown(int button, std::optional<Vec2> position) {
    if (!InRange(button)) return true;
    // Tested before the position is written, so a refused press leaves no trace and can be applied
    // whole next frame.
    if (Changed(Control::Mouse, button)) return false;
    if (position) m_mousePosition = *position;
    // A second press of a held button still moves the pointer, but raises no new edge and claims
    // nothing.
    if (m_mouseHeld.test(button)) return true;
    Claim(Control::Mouse, button);
    m_mouseHeld.set(button);
    m_mouseDown.set(button);
    return true;
}

bool InputState::ApplyMouseUp(int button, std::optional<Vec2> position) {
    if (!InRange(button)) return true;
    if (Changed(Control::Mouse, button)) return false;
    if (position) m_mousePosition = *position;
    if (!m_mouseHeld.test(button)) return true;
    Claim(Control::Mouse, button);
    m_mouseHeld.reset(button);
    m_mouseUp.set(button);
    return true;
}

bool InputState::ApplyKey(KeyCode key, bool down) {
    if (!KeyInRange(key)) return true;
    if (Changed(Control::Key, static_cast<int>(key))) return false;
    // Repeated downs of a held key end here, so KeyDown is set only in the frame of the real
    // change.
    if (m_keyHeld.test(Index(key)) == down) return true;
    Claim(Control::Key, static_cast<int>(key));
    m_keyHeld.set(Index(key), down);
    (down ? m_keyDown : m_keyUp).set(Index(key));
    return true;
}

InputState::Finger* InputState::ActiveFinger(int id) {
    for (Finger& f : m_fingers)
        if (f.id == id && f.active()) return &f;
    return nullptr;
}

// With activeOnly false, fingers that ended earlier in this frame count as well.
bool InputState::AnyCounted(bool activeOnly) const {
    return std::any_of(m_fingers.begin(), m_fingers.end(),
                       [&](const Finger& f) { return f.counted && (!activeOnly || f.active()); });
}

// Both limits are inclusive, and times are those of the frames. After a first tap lifted at
// (100,100) at 10.0 s, a touch at (110,100) at 10.3 s counts 2; at 10.6 s it counts 1 again.
int InputState::TapCountFor(Vec2 position) const {
    bool near = Vec2::Distance(position, m_lastTap.position) <= kMultiTapPixels;
    bool soon = m_now - m_lastTap.time <= kMultiTapSeconds;
    return near && soon ? m_lastTap.count + 1 : 1;
}

bool InputState::ApplyTouchDown(int id, Vec2 position, bool phone) {
    if (id < 0) return true;
    if (Changed(Control::Finger, id)) return false;
    if (ActiveFinger(id)) return true;
    const bool othersHeld = AnyCounted(true);
    // With one finger allowed, a finger that comes down as the previous one lifts waits a frame,
    // so that it is not taken for a second finger.
    if (!m_multiTouch && !othersHeld && AnyCounted(false)) return false;
    // Decided once, when the finger comes down. An uncounted finger is still tracked until it
    // lifts, but stays out of the reported touches even if the first finger lifts before it.
    const bool counted = m_multiTouch || !othersHeld;
    const bool emulates = phone && counted && !othersHeld;
    // If finger 0 lifted this frame and released button 0, finger 1 waits here. The test comes
    // before any claim, so the finger is not registered without its mouse press.
    if (emulates && Changed(Control::Mouse, 0)) return false;

    Claim(Control::Finger, id);
    m_touchSeen = true;
    m_fingers.push_back({id, position, position, TouchPhase::Began, TapCountFor(position), counted, emulates});
    if (emulates) ApplyMouseDown(0, position);
    return true;
}

// Moves claim nothing, so several in one frame merge into the last position.
bool InputState::ApplyTouchMove(int id, Vec2 position) {
    Finger* f = ActiveFinger(id);
    if (!f) return true;
    f->position = position;
    if (f->emulatesMouse) m_mousePosition = position;
    return true;
}

bool InputState::ApplyTouchEnd(int id, std::optional<Vec2> position, TouchPhase phase) {
    Finger* f = ActiveFinger(id);
    if (!f) return true;
    // A finger that came down this frame lifts in the next one at the earliest, so its Began phase
    // is always seen.
    if (Changed(Control::Finger, id)) return false;
    if (f->emulatesMouse && Changed(Control::Mouse, 0)) return false;
    Claim(Control::Finger, id);
    if (position) f->position = *position;
    f->phase = phase;
    // Uncounted fingers leave the tap sequence alone.
    if (f->counted) m_lastTap = {m_now, f->position, f->tapCount};
    // Uses the finger's own position, so a lift reported without one releases the button where the
    // finger last was.
    if (f->emulatesMouse) ApplyMouseUp(0, f->position);
    return true;
}

// Call after the frame's last Apply. Movement is net: a finger going from (10,10) through (10,50)
// to (10,30) reports Moved with delta (0,20), and one that returns to its start reports
// Stationary.
void InputState::EndFrame(bool phone) {
    m_mouseDelta = m_mousePosition - m_mouseFramePosition;
    m_touches.clear();
    for (Finger& f : m_fingers) {
        if (f.phase == TouchPhase::Stationary || f.phase == TouchPhase::Moved)
            f.phase = f.position == f.framePosition ? TouchPhase::Stationary : TouchPhase::Moved;
        if (!f.counted) continue;
        Vec2 delta = f.phase == TouchPhase::Began ? Vec2{} : f.position - f.framePosition;
        m_touches.push_back({f.id, f.position, delta, f.phase, f.tapCount});
    }
    m_acceleration = m_tilt ? *m_tilt : DeviceAcceleration(phone);
}

// A sensor reading wins, even on the desktop. Otherwise the arrow keys tilt: right and up together
// give (1,1,0), while left and right cancel out and give the flat reading.
Vec3 InputState::DeviceAcceleration(bool phone) const {
    if (m_sensor) return *m_sensor;
    Vec3 flat{0, 0, -1};
    if (phone) return flat;
    auto held = [this](KeyCode k) { return m_keyHeld.test(Index(k)) ? 1.0f : 0.0f; };
    float x = held(KeyCode::RightArrow) - held(KeyCode::LeftArrow);
    float y = held(KeyCode::UpArrow) - held(KeyCode::DownArrow);
    return x == 0 && y == 0 ? flat : Vec3{x, y, 0};
}

}  // namespace engine
