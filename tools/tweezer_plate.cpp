#include "tools/tweezer_plate.h"

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

using namespace engine;

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kHopSeconds = 0.5f;
constexpr float kHopPower = 30;
}  // namespace

void TweezerPlate::Bind(ClassBinder<TweezerPlate>& c) {
    using Self = TweezerPlate;
    c.field("startPosX", &Self::startPosX)
        .field("endPosX", &Self::endPosX)
        .operation("Show", static_cast<void (Self::*)()>(&Self::Show))
        .operation("Hide", static_cast<void (Self::*)()>(&Self::Hide))
        .operation("AddToPlateAndHide", static_cast<void (Self::*)(Ref<RectTransform>)>(&Self::AddToPlateAndHide))
        .operation("AddImageToPlate", &Self::AddImageToPlate)
        .operation("AddSpriteRendererToPlate", &Self::AddSpriteRendererToPlate)
        .operation("ClearAllSprite", &Self::ClearAllSprite);
}

RectTransform* TweezerPlate::Tray() {
    if (!m_rect) m_rect = Ref<RectTransform>(transform().AsRect());
    return m_rect.get();
}

void TweezerPlate::Start() {
    Tray();
    if (!m_shown) gameObject().SetActive(false);
}

void TweezerPlate::Show(Callback callback) {
    m_shown = true;
    AudioManager::Instance().PlaySoundEffect("UI/tray_in");
    gameObject().SetActive(true);
    RectTransform* tray = Tray();
    if (!tray) return;
    tween::Kill(*tray);
    tween::AnchorPosX(*tray, static_cast<float>(endPosX), kSlideSeconds)
        .SetEase(Ease::OutBack)
        .OnComplete([callback] {
            if (callback) callback();
        });
}

void TweezerPlate::Hide(Callback callback) {
    AudioManager::Instance().PlaySoundEffect("UI/tray_out");
    RectTransform* tray = Tray();
    if (!tray) return;
    tween::Kill(*tray);
    Ref<GameObject> self(&gameObject());
    Ref<TweezerPlate> plate(this);
    tween::AnchorPosX(*tray, static_cast<float>(startPosX), kSlideSeconds)
        .SetEase(Ease::InBack)
        .OnComplete([callback, self, plate] {
            if (callback) callback();
            if (plate) plate->m_shown = false;
            if (self) self->SetActive(false);
        });
}

void TweezerPlate::AddToPlateAndHide(Ref<RectTransform> item, Callback callback) {
    RectTransform* tray = Tray();
    if (!item || !tray) return;
    item->SetParent(tray, true);
    Ref<TweezerPlate> self(this);
    tween::AnchorPos(*item, {0, 0}, kSlideSeconds).OnComplete([self, callback] {
        if (self) self->Hide(callback);
    });
}

void TweezerPlate::AddImageToPlate(Ref<Image> image) {
    if (image) PutInSlot(image->transform().position(), image->sprite());
}

void TweezerPlate::AddSpriteRendererToPlate(Ref<SpriteRenderer> renderer) {
    if (renderer) PutInSlot(renderer->transform().position(), renderer->sprite());
}

void TweezerPlate::PutInSlot(Vec3 worldPosition, std::shared_ptr<Sprite> sprite) {
    for (const Ref<Image>& slot : GetComponentsInChildren<Image>()) {
        if (!slot || slot->sprite()) continue;
        slot->SetSprite(std::move(sprite));
        slot->SetColor(Color::White());
        // Onto the item's place in the tray's plane.
        Transform& t = slot->transform();
        t.SetPosition({worldPosition.x, worldPosition.y, t.position().z});
        slot->SetNativeSize();
        std::uniform_int_distribution<int> x(-30, 29), y(-10, 19);
        const Vec2 landing{static_cast<float>(x(m_random)), static_cast<float>(y(m_random))};
        if (RectTransform* rect = t.AsRect()) tween::AnchorJump(*rect, landing, kHopPower, 1, kHopSeconds);
        tween::LocalRotate(t, {0, 0, 360}, kHopSeconds, RotateMode::Relative);
        return;
    }
}

void TweezerPlate::ClearAllSprite() {
    for (const Ref<Image>& slot : GetComponentsInChildren<Image>()) {
        if (!slot) continue;
        slot->SetColor({1, 1, 1, 0});
        slot->SetSprite(nullptr);
    }
}
