// A tray that slides in from the side of the screen and collects what the tweezers picked: each
// item becomes one of the tray's free slot pictures, which hops from where the item was onto the
// tray with a spin. The tray hides itself when it starts and after sliding out.
#pragma once

#include <functional>
#include <memory>
#include <random>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

class TweezerPlate : public engine::Component {
public:
    using Callback = std::function<void()>;

    int startPosX = 190;  // the hidden anchored x
    int endPosX = -180;   // the shown anchored x

    // Slides in (out-back, 0.5 s), then calls back.
    void Show(Callback callback);
    // Slides out (in-back, 0.5 s), calls back, then hides the tray.
    void Hide(Callback callback);
    void Show() { Show(nullptr); }
    void Hide() { Hide(nullptr); }
    // The item moves onto the tray's centre (keeping its world place first) and the tray hides.
    void AddToPlateAndHide(engine::Ref<engine::RectTransform> item, Callback callback);
    void AddToPlateAndHide(engine::Ref<engine::RectTransform> item) { AddToPlateAndHide(item, nullptr); }
    // The source's sprite hops from the source's place into the first free slot.
    void AddImageToPlate(engine::Ref<engine::Image> image);
    void AddSpriteRendererToPlate(engine::Ref<engine::SpriteRenderer> renderer);
    // Every slot (every active image of the tray) empty and transparent.
    void ClearAllSprite();

    // Seeds the hops' random landing places.
    void Seed(uint32_t seed) { m_random.seed(seed); }

    void Start() override;
    static void Bind(engine::ClassBinder<TweezerPlate>& c);

private:
    engine::RectTransform* Tray();
    void PutInSlot(engine::Vec3 worldPosition, std::shared_ptr<engine::Sprite> sprite);

    engine::Ref<engine::RectTransform> m_rect;
    bool m_shown = false;  // a Show before the start keeps the tray up
    std::mt19937 m_random{std::random_device{}()};
};
