// Whether a sound, voice or music track of the given resource path is playing.
#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace leveltest {

inline bool Sounding(const std::string& path) {
    engine::Ref<engine::GameObject> manager = engine::GameObject::Find("[AudioManager]");
    if (!manager) return false;
    for (engine::Transform* child : manager->transform().children())
        if (child->gameObject().name() == path) return true;
    return false;
}

}  // namespace leveltest
