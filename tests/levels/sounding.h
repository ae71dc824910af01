// How many sounds, voices or music tracks of the given resource path are playing.
#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace leveltest {

inline int SoundingCount(const std::string& path) {
    engine::Ref<engine::GameObject> manager = engine::GameObject::Find("[AudioManager]");
    int n = 0;
    if (manager)
        for (engine::Transform* child : manager->transform().children()) n += child->gameObject().name() == path;
    return n;
}

inline bool Sounding(const std::string& path) { return SoundingCount(path) > 0; }

}  // namespace leveltest
