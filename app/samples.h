// Components used only by the sample scenes (RenderSample, MotionSample, ToolTest), so a developer
// can look at drawing, motion, sound and the tool kit together.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

class PaintCompleteChecker;

namespace engine {
class Image;
class Text;
}  // namespace engine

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

// Shows a coverage meter on a filled image and its label each frame: what a level's view
// controller does for a finger pen, which reports no progress of its own.
class SampleMeterBar : public engine::Component {
public:
    engine::Ref<PaintCompleteChecker> meter;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> label;
    float completeRate = 1;  // the coverage that fills the bar
    void Update() override;
    static void Bind(engine::ClassBinder<SampleMeterBar>& c);
};

void RegisterSampleTypes();

}  // namespace app
