// Services: the engine-wide parts of other modules that an engine hosts (engine/core/engine.h).
#pragma once

#include <cstddef>

namespace engine {

class Engine;

// An engine-wide service of a module (the resources, the preferences, the scenes, the
// application): one of each type per engine, found in constant time. Services outlive the systems
// and go last made first.
class Service {
public:
    virtual ~Service() = default;
    // At the start of each frame, right after the posted calls.
    virtual void OnFrameStart(Engine&) {}
};

namespace detail {
size_t NewServiceSlot();
template <class S>
size_t ServiceSlot() {
    static const size_t slot = NewServiceSlot();
    return slot;
}
}  // namespace detail

}  // namespace engine
