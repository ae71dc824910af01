#include "app/samples.h"

#include <array>

#include "core/messenger.h"
#include "engine/core/bind.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

template <>
struct engine::EnumNames<app::SampleEventCue::Arguments> {
    static constexpr std::array names{"None", "Position", "PositionAndFlag"};
};

namespace app {

void SampleTween::Start() {
    engine::tween::LocalMove(transform(), transform().localPosition() + by, duration)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SampleTween::Bind(engine::ClassBinder<SampleTween>& c) {
    c.field("by", &SampleTween::by).field("duration", &SampleTween::duration).field("ease", &SampleTween::ease);
}

void SampleEventCue::Send() {
    engine::Vec3 at = target ? target->position() : transform().position();
    switch (arguments) {
        case Arguments::None: Messenger::DispatchEvent(eventName); break;
        case Arguments::Position: Messenger::DispatchEvent(eventName, at); break;
        case Arguments::PositionAndFlag: Messenger::DispatchEvent(eventName, at, flag); break;
    }
}

void SampleEventCue::Start() {
    if (startDelay < 0) return;
    if (repeatRate > 0) InvokeRepeating("Send", startDelay, repeatRate);
    else Invoke("Send", startDelay);
}

void SampleEventCue::Bind(engine::ClassBinder<SampleEventCue>& c) {
    c.field("eventName", &SampleEventCue::eventName)
        .field("arguments", &SampleEventCue::arguments)
        .field("target", &SampleEventCue::target)
        .field("flag", &SampleEventCue::flag)
        .field("startDelay", &SampleEventCue::startDelay)
        .field("repeatRate", &SampleEventCue::repeatRate)
        .operation("Send", &SampleEventCue::Send);
}

void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SampleEventCue, engine::Component>();
}

}  // namespace app
