// Shows one of a list of sprites, chosen by index, on its sprite renderer and/or UI image; setting
// `displayIndex` is enough, the change is applied in the next frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

class DisplaySpriteFrames : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> displaySpriteList;
    int m_currentDisplayIndex = 0;  // the index last applied
    int displayIndex = 0;           // the index to show
    engine::Ref<engine::SpriteRenderer> displayRender;
    engine::Ref<engine::Image> displayImage;

    // Shows sprite `index` (and makes it the index to show); an index outside the list shows none
    // and reads back as -1.
    void changeDisplayWithIndex(int index);
    // Applies `displayIndex` again.
    void RefreshDisplay() { Apply(displayIndex); }

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<DisplaySpriteFrames>& c);

private:
    void Apply(int index);
    void FindTargets();
    void Show(const std::shared_ptr<engine::Sprite>& sprite);
};
