// Shared pieces of the input tests: an engine with its injector, and one frame's pointer state.
#pragma once

#include <ostream>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/input/input_injector.h"
#include "test_fixture.h"

namespace enginetest {

// Button 0 and the pointer as game code reads them in one frame.
struct PointerFrame {
    bool down = false, held = false, up = false;
    engine::Vec2 position;
    engine::Vec2 delta;
    bool operator==(const PointerFrame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PointerFrame& f) {
    return os << "{down " << f.down << " held " << f.held << " up " << f.up << " at (" << f.position.x << ", "
              << f.position.y << ") delta (" << f.delta.x << ", " << f.delta.y << ")}";
}

class InputTest : public EngineTest {
protected:
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }

    static PointerFrame Pointer(int button = 0) {
        using engine::Input;
        return {Input::GetMouseButtonDown(button), Input::GetMouseButton(button), Input::GetMouseButtonUp(button),
                Input::mousePosition().xy(), Input::mouseDelta()};
    }
    // Steps `frames` frames and returns the pointer state of each.
    std::vector<PointerFrame> StepPointer(int frames, int button = 0) {
        std::vector<PointerFrame> out;
        for (int i = 0; i < frames; ++i) {
            E().Step();
            out.push_back(Pointer(button));
        }
        return out;
    }
    void SimulatePhone() { engine::Application::Of(E()).SetPlatform(engine::Platform::Android); }
};

}  // namespace enginetest
