/*
 * Finds the two hint objects when the popup is created, then moves, shows and hides them on
 * request. The hand's endless tween is kept in `m_HandTipQue`, which both showing and hiding kill
 * first, so at most one loop moves the hand.
 */
#include "ui/common_popup.h"

#include "core/audio_manager.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

namespace {

// Gives an empty reference when nothing lies at the path, which the callers test before each use.
Ref<RectTransform> FindRect(Transform& root, const char* path) {
    Transform* t = root.Find(path);
    return t ? Ref<RectTransform>(t->AsRect()) : Ref<RectTransform>{};
}

// Puts a hint at a world position, shows it and draws it above its siblings.
void Present(RectTransform& tip, Vec3 pos) {
    tip.SetPosition(pos);
    tip.gameObject().SetActive(true);
    tip.SetAsLastSibling();
}

}  // namespace

void CommonPopup::Awake() {
    handTip = FindRect(transform(), "Container/Content/Help/HandUITip");
    clickTip = FindRect(transform(), "Container/Content/HandClickTip");
}

void CommonPopup::ShowHandTip(Vec3 startPos, Vec3 endPos, float during) {
    // Killed even when the hint turns out to be missing.
    m_HandTipQue.Kill();
    if (!handTip) {
        Log::Error(name() + ": no hand hint at \"Container/Content/Help/HandUITip\"");
        return;
    }
    Present(*handTip, startPos);
    Ref<Image> hand = handTip->GetComponentInChildren<Image>();
    // A loop killed halfway through a fade can leave the hand partly transparent, so its colour is
    // reset.
    if (hand) hand->SetColor(Color::White());
    Sequence loop = tween::NewSequence();
    // Without an image only the slide and the pause remain. With `during` at 1, a cycle lasts 0.2
    // + 1 + 0.2 + 0.2 = 1.6 seconds with an image and 1.2 without.
    if (hand) loop.Append(tween::Fade(*hand, 1, 0.2f));
    loop.Append(tween::Move(*handTip, endPos, during).SetEase(Ease::OutSine));
    if (hand) loop.Append(tween::Fade(*hand, 0, 0.2f));
    loop.AppendInterval(0.2f).SetLoops(-1, LoopType::Restart);
    m_HandTipQue = loop;
}

void CommonPopup::HideHandTip() {
    // The loop would otherwise go on moving a hidden hand.
    m_HandTipQue.Kill();
    if (handTip) handTip->gameObject().SetActive(false);
}

void CommonPopup::ShowClickTip(Vec3 pos) {
    if (clickTip) Present(*clickTip, pos);
    else Log::Error(name() + ": no tap hint at \"Container/Content/HandClickTip\"");
}

void CommonPopup::HideClickTip() {
    if (clickTip) clickTip->gameObject().SetActive(false);
}

void CommonPopup::PlayParticle(Vec3 pos) {
    if (particle) {
        particle->transform().SetPosition(pos);
        particle->Play();
    }
    // Outside the test, so the sound plays even when no particle system is set.
    AudioManager::Instance().PlaySoundEffect("UI/shiny", 1, 0);
}

void CommonPopup::Bind(ClassBinder<CommonPopup>& c) {
    c.field("particle", &CommonPopup::particle)
        .operation("ShowHandTip", &CommonPopup::ShowHandTip)
        .operation("HideHandTip", &CommonPopup::HideHandTip)
        .operation("ShowClickTip", &CommonPopup::ShowClickTip)
        .operation("HideClickTip", &CommonPopup::HideClickTip)
        .operation("PlayParticle", &CommonPopup::PlayParticle);
}
