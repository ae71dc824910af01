/*
 * Leads the level from the start story through the tools to the finish story. A tool click opens a
 * popup, and the matching done call marks the tool through DoneAt; the crystal then adds the
 * centre story, and the eye wash plays its scene before the mark. Once all tools are done,
 * OnAllToolsDone starts the finish. The longer steps are routines that hide the tool bar or the
 * play area, and the centre story and eye-wash paths bring back what they hid.
 */
#include "levels/level1/level1.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/ui/ui_tween.h"
#include "levels/level_story_base.h"
#include "ui/base_popup.h"

using namespace engine;

namespace Level1 {

namespace {

// Null while there is no page manager, so callers test the result each time.
Ref<GameUIController> Ui() {
    Ref<LevelPageManager> page = LevelPageManager::Instance;
    return page ? page->uiController : nullptr;
}

void Play(const std::string& path, float delay = 0) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

// Shows or hides one animation of the eye-wash scene; a shown one plays at normal speed.
void ShowAnim(const Ref<Transform>& gaming, const char* name, bool shown) {
    if (!gaming) return;
    Ref<Transform> anim = gaming->Find(name);
    if (!anim) {
        Log::Warning(std::string("Level1: the play area has no \"") + name + "\"");
        return;
    }
    // Hidden by zero scale instead of by deactivating, so the object stays active.
    anim->SetLocalScale(shown ? Vec3{1, 1, 1} : Vec3{0, 0, 0});
    if (!shown) return;
    if (Ref<SkeletonAnimation> skeleton = anim->GetComponentInChildren<SkeletonAnimation>()) skeleton->timeScale = 1;
}

}  // namespace

void GameViewController::Bind(ClassBinder<GameViewController>& c) {
    c.field("gaming", &GameViewController::gaming)
        .field("progress", &GameViewController::progress)
        .field("pars", &GameViewController::pars)
        .field("mask", &GameViewController::mask)
        .field("tools", &GameViewController::tools)
        .field("bgMusic_Tool", &GameViewController::bgMusic_Tool)
        .field("bgMusic_FinishStory", &GameViewController::bgMusic_FinishStory)
        .field("currentStage", &GameViewController::currentStage)
        .field("centerStory", &GameViewController::centerStory)
        .operation("OnToolCrystalClick", &GameViewController::OnToolCrystalClick)
        .operation("OnToolContactlensesClick", &GameViewController::OnToolContactlensesClick)
        .operation("OnToolEyewashClick", &GameViewController::OnToolEyewashClick)
        .operation("OnToolConchClick", &GameViewController::OnToolConchClick)
        .operation("OnToolMagicClick", &GameViewController::OnToolMagicClick)
        .operation("OnCrystalDone", &GameViewController::OnCrystalDone)
        .operation("OnContactlensesDone", &GameViewController::OnContactlensesDone)
        .operation("OnEyewashDone", &GameViewController::OnEyewashDone)
        .operation("OnConchDone", &GameViewController::OnConchDone)
        .operation("OnMagicDone", &GameViewController::OnMagicDone)
        .operation("ShowStage", &GameViewController::ShowStageOnly)
        .operation("OnGoodfMusic", &GameViewController::OnGoodfMusic)
        .operation("OnGoodffMusic", &GameViewController::OnGoodffMusic)
        .operation("OkAll", &GameViewController::OkAll);
}

void GameViewController::Awake() {
    BaseGameViewController::Awake();
    goodfMusic = {"Vo/f_great", "Vo/f_perfect", "Vo/f_welldone"};
    goodffMusic = {"Vo/ff_great", "Vo/ff_perfect", "Vo/ff_welldone"};
}

void GameViewController::ShowStory(std::function<void()> callBack) {
    Play("UI/RopeSwing");
    // Shared by both ways in: it runs when the start story ends, or directly when there is none,
    // so the level opens in either case.
    auto onEnd = [this, callBack] {
        if (gaming) gaming->gameObject().SetActive(true);
        if (bgMusic_Tool) AudioManager::Instance().PlayBgMusic(bgMusic_Tool, true);
        if (callBack) callBack();
    };
    if (!startStory) {
        Log::Warning("Level1: no start story; the tools come at once");
        onEnd();
        return;
    }
    startStory->StartStory();
    startStory->OnStoryEnd.Add(this, onEnd);
}

// An empty `voice` plays nothing, and without a tool the popup gets no transform to grow from.
void GameViewController::OpenMiniGame(UIToolCompleteCheck* tool, const std::string& voice, const std::string& popup) {
    if (!voice.empty()) Play(voice);
    BasePopUp::Show<BasePopUp>(popup, tool ? &tool->transform() : nullptr);
}

void GameViewController::OnToolCrystalClick(UIToolCompleteCheck* tool) { OpenMiniGame(tool, "Vo/12", "MakeCrystalPopup"); }
void GameViewController::OnToolContactlensesClick(UIToolCompleteCheck* tool) {
    OpenMiniGame(tool, "", "MakeContactlensesPopup");
}
void GameViewController::OnToolEyewashClick(UIToolCompleteCheck* tool) { OpenMiniGame(tool, "", "MakeEyewashPopup"); }
void GameViewController::OnToolConchClick(UIToolCompleteCheck* tool) { OpenMiniGame(tool, "Vo/23", "MakeConchPopup"); }
void GameViewController::OnToolMagicClick(UIToolCompleteCheck* tool) { OpenMiniGame(tool, "", "MakeMagicPopup"); }

// The done calls and OkAll mark tools through here. An index past the end or an unset entry is
// logged and skipped, so a scene with fewer tools doesn't crash.
void GameViewController::DoneAt(size_t index) {
    if (index >= tools.size() || !tools[index]) {
        Log::Error("Level1: no tool " + std::to_string(index) + " to mark done");
        return;
    }
    SetToolDone(tools[index]);
}

void GameViewController::OnCrystalDone() {
    DoneAt(kCrystal);
    // Without a centre story the crystal behaves like a plain tool: marked done, with no touch
    // block.
    if (!centerStory) return;
    // No tool takes a touch until the centre story has the screen and the bar is gone.
    BlockLayer::Show("BlockLayer2");
    StartRoutine(CenterStory());
}

Routine GameViewController::CenterStory() {
    co_await Wait(kCenterStoryDelay);
    if (!centerStory) co_return;
    if (Ref<GameUIController> ui = Ui()) {
        ui->HideFirstBar();
        ui->HideHandClickTip();
    }
    if (gaming) gaming->gameObject().SetActive(false);
    // The block has been up since the crystal's report, so it lasts about 2.6 + 0.4 = 3 s in all.
    BlockLayer::Remove(kBarHideSeconds);
    centerStory->SetEnabled(true);
    centerStory->StartStory();
    centerStory->OnStoryEnd.Add(this, &GameViewController::OnCenterStoryEnd);
}

void GameViewController::OnCenterStoryEnd() {
    if (centerStory) {
        // The handler takes itself off the story's end event, then the play area and the bar
        // hidden by CenterStory come back.
        centerStory->OnStoryEnd.Remove(this, &GameViewController::OnCenterStoryEnd);
        centerStory->gameObject().SetActive(false);
    }
    if (gaming) gaming->gameObject().SetActive(true);
    if (Ref<GameUIController> ui = Ui()) ui->ShowFirstBar();
}

void GameViewController::OnContactlensesDone() { DoneAt(kContactlenses); }
// Unlike the other tools, this one isn't marked here; EyewashScene does it at its end.
void GameViewController::OnEyewashDone() { StartRoutine(EyewashScene()); }
void GameViewController::OnConchDone() { DoneAt(kConch); }
void GameViewController::OnMagicDone() { DoneAt(kMagic); }

Routine GameViewController::EyewashScene() {
    if (kEyewash < tools.size() && tools[kEyewash])
        if (Ref<UIToolCompleteCheck> gate = tools[kEyewash]->GetComponent<UIToolCompleteCheck>()) gate->SetTouchEnable(false);
    if (Ref<GameUIController> ui = Ui()) ui->HideFirstBar();
    // Sound delays count from the moment of the call. These two fall at 0.5 s and 1.5 s, inside
    // the 2 s of "anim1"; "Vo/22" is asked for at 2 s with a delay of 2, so it speaks at 4 s,
    // midway through "anim2", which lasts from 2 s to 6 s.
    Play("magic/flash", 0.5f);
    Play("magic/lizilingling", 1.5f);
    ShowAnim(gaming, "anim1", true);
    co_await Wait(2);
    ShowAnim(gaming, "anim1", false);
    ShowAnim(gaming, "anim2", true);
    Play("Vo/22", 2);
    co_await Wait(4);
    ShowAnim(gaming, "anim2", false);
    DoneAt(kEyewash);
    if (Ref<GameUIController> ui = Ui()) ui->ShowFirstBar();
}

void GameViewController::OnAllToolsDone() {
    BaseGameViewController::OnAllToolsDone();
    StartRoutine(StartFinishStory());
}

Routine GameViewController::StartFinishStory() {
    // The last tool keeps the screen for 1.5 s. Then the music, the bar and the play area change
    // together, and the finish story's object is active for 0.8 s before it is played, 2.3 s after
    // the start.
    co_await Wait(1.5);
    if (bgMusic_FinishStory) AudioManager::Instance().PlayBgMusic(bgMusic_FinishStory, true);
    if (Ref<GameUIController> ui = Ui()) ui->HideFirstBar();
    if (gaming) gaming->gameObject().SetActive(false);
    if (finishStory) finishStory->gameObject().SetActive(true);
    co_await Wait(0.8);
    PlayFinishStoryThenDone();
}

// `stayCallBack` runs before this call returns, while `endCallBack` waits until both fades are
// over, about 1.4 s later. Without a mask neither runs and the stage stays as it is.
void GameViewController::ShowStage(Ref<Transform> stage, std::function<void()> endCallBack,
                                   std::function<void()> stayCallBack) {
    if (!mask) {
        Log::Error("Level1: ShowStage needs the mask");
        return;
    }
    StartRoutine(StageFade(stage, std::move(endCallBack)));
    if (stayCallBack) stayCallBack();
}

void GameViewController::ShowStageOnly(Transform* stage) { ShowStage(Ref<Transform>(stage), {}, {}); }

Routine GameViewController::StageFade(Ref<Transform> stage, std::function<void()> endCallBack) {
    BlockLayer::Show("BlockLayer2");
    mask->transform().SetAsLastSibling();
    mask->gameObject().SetActive(true);
    Color c = mask->color();
    // The cover starts transparent whatever alpha it was left with, so the first fade has its full
    // range.
    c.a = 0;
    mask->SetColor(c);
    co_await tween::Fade(*mask, 1, 0.7f).WaitForCompletion();
    // The swap happens while the mask is opaque, so it isn't seen. An empty `stage` just hides the
    // current one.
    if (currentStage) currentStage->gameObject().SetActive(false);
    currentStage = stage;
    if (currentStage) currentStage->gameObject().SetActive(true);
    // The mask is tested again after each wait, as it may have gone meanwhile; the callback and
    // the removal of the block still follow.
    if (mask) co_await tween::Fade(*mask, 0, 0.7f).WaitForCompletion();
    if (mask) mask->gameObject().SetActive(false);
    // Runs while the block is still up, so touches are let through only after the callback has
    // returned.
    if (endCallBack) endCallBack();
    BlockLayer::Remove(0);
}

void GameViewController::PlayRandom(const std::vector<std::string>& voices) {
    // With an empty list, size() - 1 would wrap round to a huge upper bound. The bounds are
    // inclusive, so three voices give 0 to 2.
    if (voices.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, voices.size() - 1);
    Play(voices[pick(m_random)]);
}

void GameViewController::OnGoodfMusic() {
    // Speaks on every even count: from 0, the first call speaks, the second is silent, the third
    // speaks. OnGoodffMusic advances the same counter, so calls to either one shift the other's
    // turn.
    const bool speak = goodMusicIndex % 2 == 0;
    ++goodMusicIndex;
    if (speak) PlayRandom(goodfMusic);
}

void GameViewController::OnGoodffMusic() {
    // Counts before testing, so from 0 the calls see 1, 2 and 3: two speak and the third is
    // silent.
    ++goodMusicIndex;
    if (goodMusicIndex % 3 != 0) PlayRandom(goodffMusic);
}

void GameViewController::OkAll() {
    // Goes straight to DoneAt, so neither the centre story nor the eye-wash scene is played.
    for (size_t i = kCrystal; i <= kMagic; ++i) DoneAt(i);
}

}  // namespace Level1
