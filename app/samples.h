// Components used only by the engine's sample scenes (RenderSample, MotionSample), so a developer
// can look at drawing, motion and sound together.
#pragma once

#include "engine/core/component.h"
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

void RegisterSampleTypes();

}  // namespace app
