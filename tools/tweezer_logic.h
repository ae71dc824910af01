// The picture held in the tip of a pair of tweezers: it takes the sprite (and the look) of a picked
// item, tilts a little, and is cleared again when the item is put down.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Material;
class SpriteRenderer;
}  // namespace engine

class TweezerLogic : public engine::Component {
public:
    engine::Ref<engine::Image> tweezerItemImage;  // the image in the tip

    // The tip shows nothing (no sprite, fully transparent).
    void ClearItem();
    // The tip shows the sprite at its native size in white, tilting to 30 degrees in 0.5 s.
    void AddItem(std::shared_ptr<engine::Sprite> sprite);
    // The same, and the picture scales by `scale` from its present scale in 0.5 s.
    void AddItem(std::shared_ptr<engine::Sprite> sprite, float scale);
    // The source's world rotation and material first, then its sprite.
    void AddItem(engine::Ref<engine::Image> image);
    void AddItem(engine::Ref<engine::Image> image, float scale);
    void AddItem(engine::Ref<engine::SpriteRenderer> renderer);
    void AddItem(engine::Ref<engine::SpriteRenderer> renderer, float scale);

    void Start() override;
    static void Bind(engine::ClassBinder<TweezerLogic>& c);

private:
    void TakeLook(const engine::Transform& source, std::shared_ptr<engine::Material> material);
};
