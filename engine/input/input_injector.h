// Input made up by tests and the autoplay bot: presses, taps, drags, keys, touches, tilt and
// focus at screen points (pixels, y up).
//
// Everything is queued in call order and applied at the start of the coming frames, as if the
// devices had reported it. A frame takes queued events until it meets a frame break or an event
// that would change a control (a button, a key, a finger) a second time; the rest waits for the
// next frame. So Press then Release gives the press in one frame and the release in the next,
// and every frame reads a consistent down / held / up.
//
// The primary pointer (Press, Move, Release, Tap, Drag with button 0) is the mouse on the
// desktop and finger 0 on a phone, where the touch also drives the mouse emulation.
#pragma once

#include <deque>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_event.h"

namespace engine {

class Engine;

class InputInjector {
public:
    // The injector of an engine with the input system installed (throws std::logic_error otherwise).
    static InputInjector& Of(Engine& engine);

    void Press(Vec2 at, int button = 0);
    void Move(Vec2 to);
    void Release(int button = 0);
    void Release(Vec2 at, int button = 0);
    // Press, then release at the same point in the next frame.
    void Tap(Vec2 at, int button = 0);
    // Press at the path's first point (one frame), then `frames` frames each moving an equal
    // share of the path's length along it, ending on its last point, then the release (one frame).
    void Drag(const std::vector<Vec2>& path, int frames, int button = 0);

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Key down, then up in the next frame.
    void KeyPress(KeyCode key);

    // Fingers by id, for multi-touch.
    void TouchDown(int fingerId, Vec2 at);
    void TouchMove(int fingerId, Vec2 to);
    void TouchUp(int fingerId);
    void TouchUp(int fingerId, Vec2 at);
    void TouchCancel(int fingerId);

    // The accelerometer reads `g` (in g) until ClearTilt.
    void Tilt(Vec3 g);
    void ClearTilt();
    void Focus(bool focused);

    // The events queued after NextFrame apply one frame after those queued before it; after
    // Wait(n), n frames after (Press, Wait(10), Release: held for 10 frames, up in the 11th).
    void NextFrame();
    void Wait(int frames);

    // Whether queued input remains; the bot waits for this before its next step.
    bool Pending() const { return !m_queue.empty(); }
    void Clear() { m_queue.clear(); }

    // For the input system.
    std::deque<InputEvent>& queue() { return m_queue; }

private:
    void Push(InputEvent e) { m_queue.push_back(e); }
    std::deque<InputEvent> m_queue;
};

// `samples` points along a path at equal shares of its length: the k-th (from 1) lies at k/samples
// of the way, so the last is the path's end.
std::vector<Vec2> SamplePath(const std::vector<Vec2>& path, int samples);

}  // namespace engine
