#include "tools/tweezer_logic.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {
constexpr float kTakeSeconds = 0.5f;
constexpr float kHeldAngle = 30;

// A renderer's material, none for the default sprite material (the tip keeps the UI's own).
std::shared_ptr<Material> OwnMaterial(const SpriteRenderer& renderer) {
    std::shared_ptr<Material> m = renderer.sharedMaterial();
    return m == Material::DefaultSprite() ? nullptr : m;
}
}  // namespace

void TweezerLogic::Bind(ClassBinder<TweezerLogic>& c) {
    using Self = TweezerLogic;
    c.field("tweezerItemImage", &Self::tweezerItemImage)
        .operation("ClearItem", &Self::ClearItem)
        .operation("AddItem", static_cast<void (Self::*)(Ref<Image>)>(&Self::AddItem))
        .operation("AddItem", static_cast<void (Self::*)(Ref<SpriteRenderer>)>(&Self::AddItem));
}

void TweezerLogic::Start() { ClearItem(); }

void TweezerLogic::ClearItem() {
    Image* image = tweezerItemImage.get();
    if (!image) return;
    image->SetSprite(nullptr);
    image->SetColor({1, 1, 1, 0});
}

void TweezerLogic::AddItem(std::shared_ptr<Sprite> sprite) {
    Image* image = tweezerItemImage.get();
    if (!image) return;
    tween::LocalRotate(image->transform(), {0, 0, kHeldAngle}, kTakeSeconds);
    image->gameObject().SetActive(true);
    image->SetSprite(std::move(sprite));
    image->SetNativeSize();
    image->SetColor(Color::White());
}

void TweezerLogic::AddItem(std::shared_ptr<Sprite> sprite, float scale) {
    AddItem(std::move(sprite));
    if (Image* image = tweezerItemImage.get())
        tween::Scale(image->transform(), image->transform().localScale() * scale, kTakeSeconds);
}

void TweezerLogic::TakeLook(const Transform& source, std::shared_ptr<Material> material) {
    Image* image = tweezerItemImage.get();
    if (!image) return;
    image->transform().SetRotation(source.rotation());
    image->SetMaterial(std::move(material));
}

void TweezerLogic::AddItem(Ref<Image> source) {
    if (!source) return;
    TakeLook(source->transform(), source->material());
    AddItem(source->sprite());
}

void TweezerLogic::AddItem(Ref<Image> source, float scale) {
    if (!source) return;
    TakeLook(source->transform(), source->material());
    AddItem(source->sprite(), scale);
}

void TweezerLogic::AddItem(Ref<SpriteRenderer> source) {
    if (!source) return;
    TakeLook(source->transform(), OwnMaterial(*source));
    AddItem(source->sprite());
}

void TweezerLogic::AddItem(Ref<SpriteRenderer> source, float scale) {
    if (!source) return;
    TakeLook(source->transform(), OwnMaterial(*source));
    AddItem(source->sprite(), scale);
}
