// An authoring aid placed in a scene: it equips animated characters with dynamic assets that
// swap their material texture for a streaming-asset file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"

class ImageLoadSetting : public engine::Component {
public:
    // What the settings need of one animated character: its object and the materials of its
    // texture frames.
    struct Character {
        engine::Ref<engine::GameObject> gameObject;
        std::vector<std::shared_ptr<engine::Material>> materials;
    };

    bool autoLoad = false;      // copied to the dynamic assets it adds
    bool searchArmature = false;  // designer toggles, cleared by what they trigger
    bool startSet = false;
    std::vector<Character> armatures;  // found by the last search

    // Collects the animated characters below the scene's layer scaler. The game has no animated
    // characters to search yet: the list stays empty and a warning says so.
    void StartSearch();
    // Gives every character with one material a fresh dynamic asset for
    // "Resources/<scene>/<main texture name>.png"; characters with more are skipped and logged.
    void StartSet();

    void Start() override;
    static void Bind(engine::ClassBinder<ImageLoadSetting>& c);
};
