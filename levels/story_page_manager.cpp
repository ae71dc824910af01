/*
 * Plays the page's slideshow and leaves for the map when it is over. OnLoadingRemoved() starts the
 * slideshow; its end, its own skip and the page's skip button all come together in Skip(), which
 * stops the page's routines and the slideshow before it asks for the next page. The UI controller
 * only shows and hides its skip button and the hand hints.
 */
#include "levels/story_page_manager.h"

#include "core/loading.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "levels/audio_helper.h"
#include "levels/hand_tip.h"

using namespace engine;

namespace {

void SetClickable(const Ref<Image>& image, bool on) {
    if (image) image->SetRaycastTarget(on);
}

}  // namespace

// ---- StoryUIController ----

void StoryUIController::Bind(ClassBinder<StoryUIController>& c) {
    c.field("handTip", &StoryUIController::handTip)
        .field("handClickTip", &StoryUIController::handClickTip)
        .operation("ShowSkipBtn", &StoryUIController::ShowSkipBtn)
        .operation("HideHandTip", &StoryUIController::HideHandTip)
        .operation("HideHandClickTip", &StoryUIController::HideHandClickTip);
}

void StoryUIController::Awake() {
    if (Transform* skip = transform().Find("Right_Top_Anchor/btnSkip")) btnSkip = skip->AsRect();
}

Routine StoryUIController::ShowUI(float delay) { co_await Wait(delay); }

void StoryUIController::ShowSkipBtn() {
    if (!btnSkip) return;
    Ref<Image> image = btnSkip->GetComponent<Image>();
    // Taps are switched on when the button is full size, 1.5 s from now (1 s delay and 0.5 s
    // growth). The callback holds a Ref that SetClickable() tests, since the image may be gone by
    // then.
    tween::Scale(*btnSkip, 1, 0.5f).SetDelay(1).SetEase(Ease::OutBack).OnComplete([image] { SetClickable(image, true); });
}

void StoryUIController::ShowHandTip(Vec3 startPos, Vec3 endPos, float during) {
    // HideHandTip() hands the same sequence to StopHandTip(), so that hiding ends the loop started
    // here.
    if (handTip) LoopHandTip(m_HandTipQue, *handTip, startPos, endPos, during);
}

void StoryUIController::HideHandTip() {
    if (handTip) StopHandTip(m_HandTipQue, *handTip);
}

void StoryUIController::ShowHandClickTip(Vec3 pos) { ShowTapHint(handClickTip, pos); }

void StoryUIController::HideHandClickTip() { HideTapHint(handClickTip); }

// ---- StoryPageManager ----

void StoryPageManager::Bind(ClassBinder<StoryPageManager>& c) {
    c.field("gameView", &StoryPageManager::gameView)
        .field("btnSkip", &StoryPageManager::btnSkip)
        .field("uiController", &StoryPageManager::uiController)
        .field("prevSmDisplay", &StoryPageManager::prevSmDisplay)
        .operation("OnClickSkip", &StoryPageManager::OnClickSkip)
        .operation("Skip", &StoryPageManager::Skip)
        .operation("ShowSkip", &StoryPageManager::ShowSkip)
        .operation("HideSkipAndText", &StoryPageManager::HideSkipAndText);
}

// The story page has no level controllers: registering is all its creation does.
void StoryPageManager::Awake() { Instance = this; }

void StoryPageManager::Init() {
    if (btnSkip) btnSkip->transform().SetLocalScale({0, 0, 0});
}

void StoryPageManager::OnLoadingRemoved() {
    if (uiController) StartRoutine(uiController->ShowUI(3));
    // Without a slideshow no end would be reported, so the page leaves at once.
    if (!prevSmDisplay) {
        Log::Error("StoryPageManager: the page has no slideshow");
        Skip();
        return;
    }
    // The listeners go on before Show(): the slideshow turns its pages only while OnFinished has a
    // live listener, so with none it would play no page.
    prevSmDisplay->OnFinished.Add(this, &StoryPageManager::OnSlideshowEnd);
    prevSmDisplay->OnSkiped.Add(this, &StoryPageManager::OnSlideshowEnd);
    prevSmDisplay->gameObject().SetActive(true);
    prevSmDisplay->Show();
}

void StoryPageManager::OnSlideshowEnd() { Skip(); }

void StoryPageManager::OnClickSkip() {
    // Taps go off at once, so that a second tap during the 0.6 s wait does not start another
    // leave.
    SetClickable(btnSkip, false);
    StartRoutine(DelaySkip());
}

Routine StoryPageManager::DelaySkip() {
    co_await Wait(kSkipButtonDelay);
    Skip();
}

void StoryPageManager::Skip() {
    StopAllRoutines();
    // A slideshow still playing would carry its voice and typing into the load.
    if (prevSmDisplay) {
        prevSmDisplay->OnFinished.Remove(this, &StoryPageManager::OnSlideshowEnd);
        prevSmDisplay->OnSkiped.Remove(this, &StoryPageManager::OnSlideshowEnd);
        // The slideshow starts its routines on itself, so it has to stop them. Stop() raises no
        // event, while the slideshow's Skip() would raise OnSkiped.
        prevSmDisplay->Stop();
    }
    Destroy(&AudioHelper::Instance().gameObject());
    Loading::Create("MapPage", 0);
}

void StoryPageManager::ShowSkip() {
    if (!btnSkip) return;
    Transform& t = btnSkip->transform();
    t.gameObject().SetActive(true);
    // A growth still running would go on changing the scale, and its callback could switch taps on
    // too early.
    tween::Kill(t);
    SetClickable(btnSkip, false);
    t.SetLocalScale({0, 0, 0});
    Ref<Image> image = btnSkip;
    tween::Scale(t, 1, 0.5f).SetEase(Ease::OutBack).OnComplete([image] { SetClickable(image, true); });
}

void StoryPageManager::HideSkipAndText() {
    if (!btnSkip) return;
    Transform& t = btnSkip->transform();
    // Killed first, or a running growth would scale the button up again.
    tween::Kill(t);
    t.SetLocalScale({0, 0, 0});
    t.gameObject().SetActive(false);
}

Routine StoryPageManager::LoadSpriteAndReplace(std::string url, Ref<RawImage> sr, LoadedPictures::Callback callBack) {
    // The routine works on m_pictures, so it must not outlive this page manager.
    return m_pictures.LoadSpriteAndReplace(std::move(url), sr, std::move(callBack));
}

// ---- the opening story as a dialogue ----

namespace StoryPage1 {

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

void LevelStartStory::OnStoryFinish() {
    LevelStoryBase::OnStoryFinish();
    Destroy(&gameObject());
}

}  // namespace StoryPage1
