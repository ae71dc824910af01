/*
 * Runs the ending from story to map. Once loading is gone the page manager preloads the view, and
 * the view plays the final story. The story's OnStoryEnd starts the slideshow and its music; the
 * slideshow's end, finished or skipped, asks for an interstitial and calls OnGameDone. That goes
 * back to the page manager through `Instance`, which saves the completion and loads the map. A
 * missing story or slideshow is logged and passed over, so the chain still reaches the map.
 */
#include "levels/level6/level6.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/tween/tween.h"
#include "levels/level_page_manager_base.h"
#include "sdk/plugin_manager.h"

using namespace engine;

namespace Level6 {

// ---- the final story ----

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

Routine LevelStartStory::StartDialogue() {
    if (!_skAnimations.empty() && _skAnimations.front()) _skAnimations.front()->timeScale = 1;
    return LevelStoryBase::StartDialogue();
}

void LevelStartStory::PlayFirst(const char* animation) {
    if (_skAnimations.empty() || !_skAnimations.front()) return;
    if (AnimationState* state = _skAnimations.front()->state()) state->SetAnimation(0, animation, false);
}

void LevelStartStory::Skip() {
    StopAllRoutines();
    // Counts the lines not yet started. In a script of 6, two are left once the fourth has been
    // taken, so the magic plays before the fifth.
    const size_t left = SoundDatas().size();
    if (left == 0) OnStoryFinish();
    else if (left == kMagicLinesLeft) StartRoutine(MagicScene());
    else StartLine();
}

// Holds the next line back for 8 s, 4 s for each animation, and StartDialogue adds its own 0.1 s.
// The queue is untouched until then.
Routine LevelStartStory::MagicScene() {
    AudioManager& audio = AudioManager::Instance();
    audio.PlaySoundEffect("Sounds/marina_magic", 1, 2);
    audio.PlaySoundEffect("Sounds/mia", 1, 3.6f);
    PlayFirst("m_mia");
    co_await Wait(4);
    PlayFirst("152_1");
    co_await Wait(4);
    StartLine();
}

void LevelStartStory::SkipAll() {
    AudioManager::Instance().StopAll(false);
    LevelStoryBase::SkipAll();
}

void LevelStartStory::OnStoryFinish() {
    // Silenced ahead of the base call, whose OnStoryEnd listener may start `nextBgm`.
    AudioManager::Instance().StopAll(false);
    LevelStoryBase::OnStoryFinish();
    // Last, as the base call still uses the story and runs its listeners.
    Destroy(&gameObject());
}

// ---- the page manager ----

void FinishPageManager::Bind(ClassBinder<FinishPageManager>&) {}

void FinishPageManager::Awake() {
    GamePageManager::Awake();
    Instance = this;
    Ref<GameObject> canvas = GameObject::Find("Canvas");
    Ref<GameObject> view = GameObject::Find("GameView");
    uiController = canvas ? canvas->GetComponent<FinishUIController>() : nullptr;
    gameViewController = view ? view->GetComponent<FinishGameViewController>() : nullptr;
}

// The display name "Level6.FinishPageManager" has a 6 before its dot, so the index is 6.
int FinishPageManager::GetLevelIndex() { return LevelIndexOfClass(LevelClassName(typeid(FinishPageManager))); }

void FinishPageManager::OnLoadingRemoved() {
    GamePageManager::OnLoadingRemoved();
    StartFinish();
}

void FinishPageManager::StartFinish() {
    // Checked before the blocker goes up, so a missing view does not leave the page blocked.
    if (!gameViewController) {
        Log::Error("Level6.FinishPageManager: the ending has no view controller on \"GameView\"");
        return;
    }
    BlockLayer::Show("BlockLayer2");
    gameViewController->gameObject().SetActive(true);
    // Attached before StartPreLoad, so a preload that ends within the call is still heard.
    gameViewController->OnPreloaded.Add(this, [this] {
        BlockLayer::Remove(0);
        if (gameViewController) gameViewController->ShowStory([] {});
    });
    gameViewController->StartPreLoad();
}

void FinishPageManager::SetLevelComplete() { StartRoutine(ShowLevelComplete()); }

Routine FinishPageManager::ShowLevelComplete() {
    BlockLayer::Show("BlockLayer2");
    // Counted before the wait and the change of scene.
    UnlockManager::instance().SaveLvCompleteCount();
    co_await Wait(1);
    BlockLayer::Remove(0);
    Loading::Create("MapPage", 0);
}

}  // namespace Level6

// ---- the view controller ----

void FinishGameViewController::Bind(ClassBinder<FinishGameViewController>& c) {
    c.field("story", &FinishGameViewController::story)
        .field("nextUI", &FinishGameViewController::nextUI)
        .field("pao", &FinishGameViewController::pao)
        .field("nextBgm", &FinishGameViewController::nextBgm)
        .operation("OnGameDone", &FinishGameViewController::OnGameDone)
        .operation("ShowMagicParticle", &FinishGameViewController::ShowMagicParticle);
}

void FinishGameViewController::ShowStory(std::function<void()> callBack) {
    if (nextUI) {
        nextUI->OnFinished.Add(this, &FinishGameViewController::OnSlideshowEnd);
        nextUI->OnSkiped.Add(this, &FinishGameViewController::OnSlideshowEnd);
    }
    AudioManager::Instance().PlaySoundEffect("UI/RopeSwing", 1, 0);
    if (!story) {
        Log::Error("FinishGameViewController: the ending has no final story");
        OnStoryEnd(callBack);
        return;
    }
    story->StartStory();
    // Attached after StartStory, which cannot end the story by itself: its first line is 0.2 s
    // away.
    story->OnStoryEnd.Add(this, [this, callBack] { OnStoryEnd(callBack); });
}

void FinishGameViewController::OnStoryEnd(const std::function<void()>& callBack) {
    if (callBack) callBack();
    if (nextBgm) AudioManager::Instance().PlayBgMusic(nextBgm, true);
    if (nextUI) {
        nextUI->gameObject().SetActive(true);
        nextUI->Show();
    } else {
        Log::Error("FinishGameViewController: the ending has no slideshow");
        OnSlideshowEnd();
    }
    if (pao) pao->Stop();
}

void FinishGameViewController::OnSlideshowEnd() {
    PluginManager::Instance().adsPlugin().ShowInterstitialWithLoading();
    // Follows as soon as the advert call returns; no result is awaited.
    OnGameDone();
}

void FinishGameViewController::OnGameDone() {
    if (Ref<Level6::FinishPageManager> page = Level6::FinishPageManager::Instance) page->SetLevelComplete();
}

void FinishGameViewController::ShowMagicParticle() {
    if (Ref<GameObject> particle = InstantiateTemplate("MagicParticle")) particle->SetActive(true);
}

// ---- the UI controller ----

void FinishUIController::Bind(ClassBinder<FinishUIController>&) {}

// The buttons come in one after the other. With a `delay` of 1 the first sound is at 1.25 s, the
// home button moves from 1.35 to 1.55 s and the more-games button from 1.45 to 1.65 s.
Routine FinishUIController::ShowUI(float delay) {
    co_await Wait(delay);
    co_await Wait(0.25);
    AudioManager::Instance().PlaySoundEffect("UI/RopeSwing", 1, 0);
    if (btnHome) tween::AnchorPosY(*btnHome, -60, 0.2f).SetDelay(0.1f).SetEase(Ease::OutBack);
    if (btnMoregame) tween::AnchorPosY(*btnMoregame, -60, 0.2f).SetDelay(0.2f).SetEase(Ease::OutBack);
    AudioManager::Instance().PlaySoundEffect("UI/RopeSwing", 1, 0.2f);
}
