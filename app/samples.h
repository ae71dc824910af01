// Components used only by the sample scenes (RenderSample, MotionSample, WidgetSample), so a
// developer can look at drawing, motion, sound and widgets together.
#pragma once

#include <vector>

#include "core/game_page_manager.h"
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

// The widget sample's page: once its preload has cached the icon pictures, it builds an icon bar
// from each of its configurations into the holder of the same index and slides it in, as a level's
// controller does with its second icon bars.
class SampleIconBarPage : public GamePageManager {
public:
    std::vector<engine::Ref<engine::RectTransform>> iconBarHolders;
    void Init() override;
    static void Bind(engine::ClassBinder<SampleIconBarPage>& c);
};

void RegisterSampleTypes();

}  // namespace app
