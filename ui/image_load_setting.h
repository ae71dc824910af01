// An authoring aid placed in a scene: it finds the animated characters below the scene's layer
// scaler and equips them with dynamic assets that swap their material texture for a
// streaming-asset file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Bone2D {
class Armature;
}
class ImageLoadSetting : public engine::Component {
public:
    bool autoLoad = false;        // copied to the dynamic assets it adds
    bool searchArmature = false;  // designer toggles, cleared by what they trigger
    bool startSet = false;
    std::vector<engine::Ref<Bone2D::Armature>> armatures;  // found by the last search

    // Collects the animated characters below the first layer scaler of the scene (none, and a
    // warning, without one).
    void StartSearch();
    // Gives every character with one material a fresh dynamic asset for
    // "Resources/<scene>/<main texture name>.png"; characters with more are skipped and logged.
    void StartSet();

    void Start() override;
    static void Bind(engine::ClassBinder<ImageLoadSetting>& c);
};
