// Animation events of animated characters: the clips' event keys call `OnAnimEvent`, which turns the
// key's text "name$param$sound" into an event record for every registered callback.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"

namespace engine {
struct AnimationEvent;
}

namespace Bone2D {

struct EventData {
    std::string eventName;
    std::string stringParam;
    int intParam = 0;
    float floatParam = 0;
    std::string sound;
};

class AnimEvent : public engine::Component {
public:
    engine::Callbacks<const EventData&> onDragonBoneEvent;

    void OnAnimEvent(const engine::AnimationEvent& e);

    static void Bind(engine::ClassBinder<AnimEvent>& c);
};

}  // namespace Bone2D
