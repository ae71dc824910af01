// The state set of an Animator: named states, each playing one clip.
//
// File format ("Name.controller.json" under the packaged resources):
//
//   { "defaultState": "Idle",                 played when the animator starts; default: the first
//     "states": [ { "name": "Idle",
//                   "clip": "Anim/Hero/Idle", resource path of an AnimationClip; null: no clip
//                   "speed": 1,               playback speed of the state; default 1
//                   "loop": true } ] }        overrides the clip's own loop flag when given
//
// State names are unique. A clip path that names no clip is logged and leaves the state without a
// clip; the rest of the controller still loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/data/asset.h"

namespace engine {

// The hash by which states can be named in place of their names (32-bit FNV-1a).
int StateNameHash(std::string_view name);

struct AnimatorState {
    std::string name;
    int nameHash = 0;  // StateNameHash(name)
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    bool loop = false;  // the clip's flag unless the state sets one
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorState> states;
    int defaultState = -1;  // index into states; -1 when there are none

    int FindState(std::string_view name) const;
    int FindState(int nameHash) const;

    using ClipSource = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;
    // Builds a controller from the text of a controller file, taking clips from `clips`; none (and
    // one error logged) when it is malformed.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& file,
                                                        const ClipSource& clips);
};

}  // namespace engine
