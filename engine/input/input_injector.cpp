/*
 * Turns scripted gestures into input events at the back of one queue, which the input system
 * drains at the start of frames. Nothing here touches the input state directly: timing is
 * expressed only by the order of events and by the frame breaks between them. The compound
 * gestures are built from the single ones plus NextFrame, so they add to whatever is already
 * queued.
 */
#include "engine/input/input_injector.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {

using K = InputEvent::Kind;

InputInjector& InputInjector::Of(Engine& engine) {
    auto* system = engine.GetSystem<InputSystem>();
    if (!system) throw std::logic_error("the engine has no input system (InstallEngineSystems adds it)");
    return system->injector();
}

void InputInjector::Press(Vec2 at, int button) { Push(InputEvent::At(K::PointerDown, button, at)); }

void InputInjector::Move(Vec2 to) { Push(InputEvent::At(K::PointerMove, 0, to)); }

// Carries no position, so the button comes up wherever the pointer is when the event is applied.
void InputInjector::Release(int button) { Push(InputEvent::Code(K::PointerUp, button)); }

void InputInjector::Release(Vec2 at, int button) { Push(InputEvent::At(K::PointerUp, button, at)); }

void InputInjector::Tap(Vec2 at, int button) {
    Press(at, button);
    NextFrame();
    Release(at, button);
}

// With an empty queue, a drag from (0,0) to (100,0) over 4 frames presses in frame 1, moves to x =
// 25, 50, 75 and 100 in frames 2 to 5, and releases in frame 6.
void InputInjector::Drag(const std::vector<Vec2>& path, int frames, int button) {
    if (path.empty()) {
        Log::Error("InputInjector.Drag: the path has no point; nothing is injected");
        return;
    }
    if (frames < 1) {
        Log::Error("InputInjector.Drag: " + std::to_string(frames) + " frames; dragging over 1 frame");
        frames = 1;
    }
    Press(path.front(), button);
    for (Vec2 p : SamplePath(path, frames)) {
        NextFrame();
        Move(p);
    }
    // A move claims no control, so without this break the release would land in the same frame as
    // the last move.
    NextFrame();
    Release(path.back(), button);
}

void InputInjector::KeyDown(KeyCode key) { Push(InputEvent::Code(K::KeyDown, static_cast<int>(key))); }

void InputInjector::KeyUp(KeyCode key) { Push(InputEvent::Code(K::KeyUp, static_cast<int>(key))); }

void InputInjector::KeyPress(KeyCode key) {
    KeyDown(key);
    NextFrame();
    KeyUp(key);
}

void InputInjector::TouchDown(int fingerId, Vec2 at) { Push(InputEvent::At(K::TouchDown, fingerId, at)); }

void InputInjector::TouchMove(int fingerId, Vec2 to) { Push(InputEvent::At(K::TouchMove, fingerId, to)); }

void InputInjector::TouchUp(int fingerId) { Push(InputEvent::Code(K::TouchUp, fingerId)); }

void InputInjector::TouchUp(int fingerId, Vec2 at) { Push(InputEvent::At(K::TouchUp, fingerId, at)); }

void InputInjector::TouchCancel(int fingerId) { Push(InputEvent::Code(K::TouchCancel, fingerId)); }

void InputInjector::Tilt(Vec3 g) { Push(InputEvent::Vector(K::Tilt, g)); }

void InputInjector::ClearTilt() { Push(InputEvent::Code(K::ClearTilt, 0)); }

void InputInjector::Focus(bool focused) { Push(InputEvent::Code(K::Focus, focused ? 1 : 0)); }

void InputInjector::NextFrame() { Push(InputEvent::Code(K::FrameBreak, 0)); }

// Zero or a negative count queues nothing.
void InputInjector::Wait(int frames) {
    for (int i = 0; i < frames; ++i) NextFrame();
}

// Finds each point by its distance along the path, not by its index. For (0,0), (30,0), (30,10)
// and 4 samples the total is 40, so the distances 10, 20, 30 and 40 give (10,0), (20,0), (30,0)
// and (30,10).
std::vector<Vec2> SamplePath(const std::vector<Vec2>& path, int samples) {
    std::vector<Vec2> out;
    if (path.empty() || samples < 1) return out;
    std::vector<float> along{0};  // length of the path up to each point
    for (size_t i = 1; i < path.size(); ++i) along.push_back(along.back() + Vec2::Distance(path[i - 1], path[i]));
    const float total = along.back();
    // Kept across samples: the wanted distance only grows, so the search never has to go back.
    size_t segment = 1;
    for (int k = 1; k <= samples; ++k) {
        // The last sample copies the end point, so rounding cannot miss it. A path without length,
        // such as a single point, is handled here too, which keeps the code below from reading a
        // second point that does not exist.
        if (k == samples || total <= 0) {
            out.push_back(k == samples ? path.back() : path.front());
            continue;
        }
        float want = total * static_cast<float>(k) / static_cast<float>(samples);
        while (segment + 1 < path.size() && along[segment] < want) ++segment;
        float length = along[segment] - along[segment - 1];
        // Repeated points make a segment of zero length; the fixed 1 avoids dividing by it.
        float t = length > 0 ? (want - along[segment - 1]) / length : 1.0f;
        out.push_back(Vec2::LerpUnclamped(path[segment - 1], path[segment], t));
    }
    return out;
}

}  // namespace engine
