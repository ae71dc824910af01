#include "app/samples.h"

#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"

namespace app {

void SampleTween::Start() {
    engine::tween::LocalMove(transform(), transform().localPosition() + by, duration)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SampleTween::Bind(engine::ClassBinder<SampleTween>& c) {
    c.field("by", &SampleTween::by).field("duration", &SampleTween::duration).field("ease", &SampleTween::ease);
}

void RegisterSampleTypes() { engine::Registry::Get().Register<SampleTween, engine::Component>(); }

}  // namespace app
