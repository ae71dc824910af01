// Components used only by the sample scenes (RenderSample, MotionSample, PopUpSample), so a
// developer can look at drawing, motion, sound and the game's popups.
#pragma once

#include <string>
#include <vector>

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

// Opens popup templates one after another under the canvas, each for `seconds` unless answered
// sooner; `texts[i]`, when given, is shown on popup i in place of its template's own text.
class SamplePopUpGallery : public engine::Component {
public:
    std::vector<std::string> templates;
    std::vector<std::string> texts;
    float seconds = 3;
    void Start() override;
    static void Bind(engine::ClassBinder<SamplePopUpGallery>& c);

private:
    engine::Routine Run();
};

void RegisterSampleTypes();

}  // namespace app
