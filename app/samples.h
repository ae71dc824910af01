// Components used only by the engine's sample scenes (RenderSample, MotionSample), so a developer
// can look at drawing, motion and sound together.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

namespace engine {
template <class T>
class ClassBinder;
}

namespace app {

// Moves its object back and forth by `by` (local units) forever.
class SampleTween : public engine::Component {
public:
    engine::Vec3 by{0, 1, 0};
    float duration = 1;
    engine::Ease ease = engine::Ease::InOutSine;
    void Start() override;
    static void Bind(engine::ClassBinder<SampleTween>& c);
};

// Sends one event of the bus: none, the target's world position, or the position and a flag as
// its arguments. `Send` is for buttons; it also sends `startDelay` seconds after the start (when
// not negative) and then every `repeatRate` seconds (when above 0).
class SampleEventCue : public engine::Component {
public:
    enum class Arguments { None, Position, PositionAndFlag };
    std::string eventName;
    Arguments arguments = Arguments::Position;
    engine::Ref<engine::Transform> target;  // none: this object
    bool flag = false;
    float startDelay = -1;
    float repeatRate = 0;

    void Send();
    void Start() override;
    static void Bind(engine::ClassBinder<SampleEventCue>& c);
};

void RegisterSampleTypes();

}  // namespace app
