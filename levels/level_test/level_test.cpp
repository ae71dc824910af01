/*
 * Runs a small garden level from its opening story to its ending. ShowStory() plays the start
 * story, shows the garden and starts the tool music; after that each tool is finished through its
 * own handler. Wand, can and lamp end in DropDone(), the bell in its tap, and the jar only when
 * its mini-game reports back through OnStarsDone(). `tools` and `awake` are read with the same
 * ToolIndex, so the order of the two lists must agree. OnAllToolsDone() leads into the finish
 * story.
 */
#include "levels/level_test/level_test.h"

#include "core/audio_manager.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "ui/base_popup.h"

using namespace engine;

namespace LevelTest {

namespace {

// The tools by their place in `tools`.
enum ToolIndex : size_t { kWand = 0, kCan = 1, kBell = 2, kJar = 3, kLamp = 4 };
// The order here is the order of the hints. Bell and jar are left out because they are tapped, not
// dragged.
constexpr size_t kDragTools[] = {kWand, kCan, kLamp};

// None when no page is registered, so each caller tests the result before using it.
Ref<GameUIController> Ui() {
    Ref<LevelPageManager> page = LevelPageManager::Instance;
    return page ? page->uiController : nullptr;
}

}  // namespace

void GameViewController::Bind(ClassBinder<GameViewController>& c) {
    c.field("gaming", &GameViewController::gaming)
        .field("tools", &GameViewController::tools)
        .field("bgMusic_Tool", &GameViewController::bgMusic_Tool)
        .field("bgMusic_FinishStory", &GameViewController::bgMusic_FinishStory)
        .field("awake", &GameViewController::awake)
        .operation("OnToolWandHover", &GameViewController::OnToolWandHover)
        .operation("OnToolCanHover", &GameViewController::OnToolCanHover)
        .operation("OnToolLampHover", &GameViewController::OnToolLampHover)
        .operation("OnToolBellClick", &GameViewController::OnToolBellClick)
        .operation("OnToolJarClick", &GameViewController::OnToolJarClick)
        .operation("OnToolsStart", &GameViewController::OnToolsStart)
        .operation("OnToolsEnd", &GameViewController::OnToolsEnd)
        .operation("OnStarsDone", &GameViewController::OnStarsDone);
}

void GameViewController::ShowStory(std::function<void()> callBack) {
    AudioManager::Instance().PlaySoundEffect("UI/RopeSwing", 1, 0);
    auto onEnd = [this, callBack] {
        if (gaming) gaming->gameObject().SetActive(true);
        if (bgMusic_Tool) AudioManager::Instance().PlayBgMusic(bgMusic_Tool, true);
        if (callBack) callBack();
        // The bar takes about 1.6 s to come in; then the first drag tool shows the way.
        StartRoutine(DelayCallBack(2, [this] { HintNextDragTool(); }));
    };
    // Without a start story the same ending runs at once, so the garden, the music and the
    // callback still come.
    if (!startStory) {
        onEnd();
        return;
    }
    startStory->StartStory();
    startStory->OnStoryEnd.Add(this, onEnd);
}

// Looks at the tools afresh on each call: with the wand done and the can still draggable, it
// passes over index 0 and points at index 1. When no drag tool is left it takes the hint away.
void GameViewController::HintNextDragTool() {
    Ref<GameUIController> ui = Ui();
    if (!ui) return;
    for (size_t index : kDragTools) {
        if (index >= tools.size() || !tools[index]) continue;
        if (!tools[index]->canDrag()) continue;  // done, or on its way to be
        ui->ShowCollisionTriggerToolHandTip(*tools[index]);
        return;
    }
    ui->HideHandTip();
}

void GameViewController::OnToolsStart() {
    if (Ref<GameUIController> ui = Ui()) ui->HideHandTip();
}

void GameViewController::OnToolsEnd() {
    // canDrag() is read when the second is over, not now, so a tool finished in the meantime is
    // not hinted again.
    StartRoutine(DelayCallBack(1, [this] { HintNextDragTool(); }));
}

void GameViewController::Wake(size_t index) {
    if (index >= awake.size() || !awake[index]) return;
    GameObject& thing = *awake[index];
    thing.SetActive(true);
    // The scale set in the scene is read before it is zeroed, since it is the size the growth must
    // end at.
    const Vec3 scale = thing.transform().localScale();
    thing.transform().SetLocalScale({0, 0, 0});
    tween::Scale(thing.transform(), scale, 0.6f).SetEase(Ease::OutBack);
}

// The canDrag() test turns away a hover for a tool that can no longer be dragged, so a finished
// one is not woken and marked done a second time.
void GameViewController::DropDone(CollisionTriggerTool* tool, size_t index) {
    if (!tool || index >= tools.size() || !tools[index] || !tools[index]->canDrag()) return;
    tool->SetDragEnable(false);
    if (Ref<UGUIDrag> drag = tool->drager()) drag->BackPosition();
    Wake(index);
    SetToolDone(tools[index]);
}

void GameViewController::OnToolWandHover(CollisionTriggerTool* tool) { DropDone(tool, kWand); }
void GameViewController::OnToolCanHover(CollisionTriggerTool* tool) { DropDone(tool, kCan); }
void GameViewController::OnToolLampHover(CollisionTriggerTool* tool) { DropDone(tool, kLamp); }

void GameViewController::OnToolBellClick(UIToolCompleteCheck* /*tool*/) {
    AudioManager::Instance().PlaySoundEffect("Sounds/bell", 1, 0);
    Wake(kBell);
    if (kBell < tools.size()) SetToolDone(tools[kBell]);
}

// Only opens the mini-game; the jar is marked done in OnStarsDone().
void GameViewController::OnToolJarClick(UIToolCompleteCheck* tool) {
    if (!tool) return;
    BasePopUp::Show<BasePopUp>("LevelTest/MakeStarsPopup", &tool->transform());
}

void GameViewController::OnStarsDone() {
    Wake(kJar);
    if (kJar < tools.size()) SetToolDone(tools[kJar]);
}

void GameViewController::OnAllToolsDone() {
    BaseGameViewController::OnAllToolsDone();
    StartRoutine(StartFinishStory());
}

Routine GameViewController::StartFinishStory() {
    co_await Wait(1.5);
    if (bgMusic_FinishStory) AudioManager::Instance().PlayBgMusic(bgMusic_FinishStory, true);
    if (Ref<GameUIController> ui = Ui()) {
        ui->HideFirstBar();
        ui->HideHandTip();
    }
    // The story's object is shown 0.8 s before it starts to play, which puts the start 2.3 s after
    // the last tool (1.5 + 0.8).
    if (finishStory) finishStory->gameObject().SetActive(true);
    co_await Wait(0.8);
    PlayFinishStoryThenDone();
}

void LevelStartStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

void LevelStartStory::OnStoryFinish() {
    // The base ending runs first, while the object still exists.
    LevelStoryBase::OnStoryFinish();
    Destroy(&gameObject());
}

void LevelFinishStory::StartStory() {
    LevelStoryBase::StartStory();
    StartRoutine(DelayCall(0.2f, [this] { StartLine(); }));
}

}  // namespace LevelTest
