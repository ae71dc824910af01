#include "app/samples.h"

#include <algorithm>
#include <string>

#include "engine/core/bind.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tools/paint_complete_checker.h"

namespace app {

void SampleTween::Start() {
    engine::tween::LocalMove(transform(), transform().localPosition() + by, duration)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SampleTween::Bind(engine::ClassBinder<SampleTween>& c) {
    c.field("by", &SampleTween::by).field("duration", &SampleTween::duration).field("ease", &SampleTween::ease);
}

void SampleMeterBar::Update() {
    if (!meter || !fill) return;
    const float shown = std::clamp(meter->Progress() / (completeRate > 0 ? completeRate : 1), 0.0f, 1.0f);
    if (shown == fill->fillAmount()) return;
    fill->SetFillAmount(shown);
    if (label) label->SetText(std::to_string(static_cast<int>(shown * 100)) + "%");
}

void SampleMeterBar::Bind(engine::ClassBinder<SampleMeterBar>& c) {
    c.field("meter", &SampleMeterBar::meter)
        .field("fill", &SampleMeterBar::fill)
        .field("label", &SampleMeterBar::label)
        .field("completeRate", &SampleMeterBar::completeRate);
}

void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SampleMeterBar, engine::Component>();
}

}  // namespace app
