/*
 * Runs the home page as one timed intro followed by button and key handlers. Init shrinks and
 * disables Play, and OnLoadingRemoved starts the Intro routine, which shows the logo and the
 * corner buttons in turn and enables Play last. Init therefore has to come before
 * OnLoadingRemoved. The quit and reset questions share Ask, which does its work only after a yes.
 */
#include "core/pages/home_page_manager.h"

#include "core/audio_manager.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "sdk/ads_manager.h"
#include "sdk/plugin_manager.h"
#include "ui/bone2d_armature.h"
#include "ui/confirm_pop_up_controller.h"
#include "ui/rate_us_pop_up.h"
#include "ui/skeleton_anim_extensions.h"
#include "ui/ui_effect.h"

using namespace engine;

namespace {

// Gives an empty handle for a missing image as well as for an image without a button, so callers
// need a single test.
Ref<Button> ButtonOf(const Ref<Image>& image) { return image ? image->GetComponent<Button>() : Ref<Button>{}; }

// Asks a yes/no question; a yes runs `onYes`. Nothing is asked when the popup cannot be built.
void Ask(const std::string& question, int fontSizeIncrease, std::function<void()> onYes) {
    Ref<ConfirmPopUpController> popup = ConfirmPopUpController::CreateAlert();
    if (!popup) return;
    // The increase is added to the popup's own font size; 0 leaves the text as it is.
    if (fontSizeIncrease != 0 && popup->txtInfo) popup->txtInfo->SetFontSize(popup->txtInfo->fontSize() + fontSizeIncrease);
    popup->Show(question, [onYes = std::move(onYes)](bool yes) {
        if (yes) onYes();
    });
}

}  // namespace

void HomePageManager::Init() {
    if (!btnPlay) {
        Log::Error("HomePageManager: no Play button is set");
        return;
    }
    // Zero scale keeps Play out of sight during the intro, and Intro later grows it to 1. The
    // button is disabled as well and comes back only when it has reached full size.
    btnPlay->transform().SetLocalScale({0, 0, 0});
    if (Ref<Button> button = ButtonOf(btnPlay)) button->SetEnabled(false);
}

void HomePageManager::OnLoadingRemoved() { StartRoutine(Intro()); }

Routine HomePageManager::Intro() {
    if (anim) anim->timeScale = 1;
    // The last argument is a delay in seconds, so these four calls return at once and the sounds
    // spread over the wait below: 0.7, 1 (the voice), 1.5 and 3 seconds in.
    AudioManager::Instance().PlaySoundEffect("magic/line", 1, 0.7f);
    AudioManager::Instance().PlaySoundEffect("magic/flash", 1, 1.5f);
    AudioManager::Instance().PlaySoundEffect("magic/place1", 1, 3);
    AudioManager::Instance().PlaySoundEffect("Vo/149", 1, 1);
    co_await Wait(4.333);

    if (anim) GameUtils::SkeletonAnimExtensions::PlayAnimation(*anim, "2standby", true);
    AudioManager::Instance().PlaySoundEffect("Home/logo", 1, 1);
    // ShowLogo is not waited for, and a missing logo is only logged, so the corner buttons and
    // Play still appear.
    ShowLogo();
    co_await EndOfFrame();
    co_await EndOfFrame();
    co_await Wait(3.5);

    ShowCornerButtons();
    co_await Wait(1.5);

    // The page may lose its button while the routine is suspended, so the handle is tested before
    // the growth and again after it. Play becomes usable about 9.8 seconds in: 4.333 + 3.5 + 1.5 +
    // 0.5, plus two frames.
    if (!btnPlay) co_return;
    co_await tween::Scale(btnPlay->transform(), 1, 0.5f).SetEase(Ease::OutBack).WaitForCompletion();
    if (!btnPlay) co_return;
    if (Ref<Button> button = ButtonOf(btnPlay)) button->SetEnabled(true);
    // Endless pulse between 1 and 1.1, 0.8 seconds each way. It starts after the growth has ended
    // because both drive the same scale.
    tween::Scale(btnPlay->transform(), 1.1f, 0.8f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void HomePageManager::ShowLogo() {
    if (!logo) {
        Log::Error("HomePageManager: no logo is set");
        return;
    }
    logo->SetActive(true);
    Transform* first = logo->transform().childCount() > 0 ? logo->transform().GetChild(0) : nullptr;
    Ref<Bone2D::Armature> character = first ? first->GetComponent<Bone2D::Armature>() : Ref<Bone2D::Armature>{};
    if (!character) {
        Log::Error("HomePageManager: the logo's first child is no animated character");
        return;
    }
    character->PlayAnimationByIndex(
        0,
        [character] {
            // Animation 1 is started from the callback handed over with animation 0. The captured
            // handle is tested because the logo may be gone by then.
            if (character) character->PlayAnimationByIndex(1);
        },
        0);
}

void HomePageManager::ShowCornerButtons() {
    // The effects are started in the same frame; a button that is not set or has no effect is
    // passed over.
    for (const Ref<Image>& button : {btnPrivacy, btnReset, btnRateUs, btnMore})
        if (Ref<UIEffect> effect = button ? button->GetComponent<UIEffect>() : Ref<UIEffect>{}) effect->show();
}

void HomePageManager::Update() {
    // The back key is ignored while a loading overlay is up or a question is already open, so
    // questions do not stack.
    if (Loading::current || !Input::GetKeyDown(KeyCode::Escape) || ConfirmPopUpController::instance) return;
    Ask(kQuitQuestion, 0, [] { PluginManager::Instance().QuitGame(); });
}

void HomePageManager::OnClickPlay() {
    // Has to come before the two sounds below, or it would cut them off.
    AudioManager::Instance().StopAll(false);
    AudioManager::Instance().PlaySoundEffect("Home/play", 1, 0);
    AudioManager::Instance().PlaySoundEffect("Magic/magic_0", 1, 0);
    if (Ref<ParticleSystem> sparkles = btnPlay ? btnPlay->GetComponentInChildren<ParticleSystem>() : Ref<ParticleSystem>{})
        sparkles->Play();
    Loading::Create("StoryPage", 1.2f);
    AdsManager::Instance().ShowAds(AdType::AdTypeCrosspromoAds);
}

void HomePageManager::OnClickReset() {
    Ask(kResetQuestion, 5, [] { UnlockManager::instance().ResetMapLevel(); });
}

void HomePageManager::OnClickRateus() { BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr); }

void HomePageManager::OnClickPrivacy() { Application::OpenURL(androidPrivacyUrl); }

// Shifts relative to the present position, so calling it twice moves the rectangle twice.
void HomePageManager::SetAnchorPosOffset(RectTransform& rt, Vec2 offset) {
    rt.SetAnchoredPosition(rt.anchoredPosition() + offset);
}

void HomePageManager::Bind(ClassBinder<HomePageManager>& c) {
    c.field("btnPlay", &HomePageManager::btnPlay)
        .field("btnReset", &HomePageManager::btnReset)
        .field("btnRateUs", &HomePageManager::btnRateUs)
        .field("btnPrivacy", &HomePageManager::btnPrivacy)
        .field("btnMore", &HomePageManager::btnMore)
        .field("androidPrivacyUrl", &HomePageManager::androidPrivacyUrl)
        .field("logo", &HomePageManager::logo)
        .field("anim", &HomePageManager::anim)
        .operation("OnClickPlay", &HomePageManager::OnClickPlay)
        .operation("OnClickReset", &HomePageManager::OnClickReset)
        .operation("OnClickRateus", &HomePageManager::OnClickRateus)
        .operation("OnClickPrivacy", &HomePageManager::OnClickPrivacy);
}
