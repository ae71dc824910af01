/*
 * Runs a level from its opening story to its completion. Each finished tool passes through
 * SetToolDone, which starts two independent timed routines, one for the star effect and one that
 * completes the tool and recounts checkTools. That count either calls OnAllToolsDone or, in
 * ordered levels, unlocks the next tool. Drop targets are looked up by name in allToolsDic and
 * allColliderTargets, so both must be filled before targets are assigned. Object moves share one
 * helper that keeps a touch blocker up until the tween completes.
 */
#include "levels/base_game_view_controller.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/game_page_manager.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/serialize.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "levels/level_story_base.h"
#include "tools/collision_trigger_tool.h"

using namespace engine;

void BaseGameViewController::Bind(ClassBinder<BaseGameViewController>& c) {
    // The cast selects the two-string overload, because the bare method name is ambiguous next to
    // the vector version.
    c.field("startStory", &BaseGameViewController::startStory)
        .field("finishStory", &BaseGameViewController::finishStory)
        .field("gameUIControllerObject", &BaseGameViewController::gameUIControllerObject)
        .field("container", &BaseGameViewController::container)
        .field("bg", &BaseGameViewController::bg)
        .field("mainArmature", &BaseGameViewController::mainArmature)
        .field("useToolInOrder", &BaseGameViewController::useToolInOrder)
        .operation("SetupCollisionTriggerToolTarget",
                   static_cast<void (BaseGameViewController::*)(const std::string&, const std::string&)>(
                       &BaseGameViewController::SetupCollisionTriggerToolTarget))
        .operation("OnGameDone", &BaseGameViewController::OnGameDone);
}

void BaseGameViewController::Awake() {
    if (startStory) startStory->gameObject().SetActive(true);
}

void BaseGameViewController::Start() {
    // Collects the colliders once. Targets assigned before this has run find an empty list, and
    // colliders created later are not added here.
    allColliderTargets = GetComponentsInChildren<Collider2D>(true);
    Ref<GamePageManager> page = GamePageManager::gamePageInstance;
    if (page && page->baseGameUIController)
        for (auto& collider : page->baseGameUIController->GetComponentsInChildren<Collider2D>(true))
            allColliderTargets.push_back(collider);
}

// Recounts from the checks' current state instead of keeping a running total, so finishing the
// same tool twice cannot count it twice. Null entries are skipped.
int BaseGameViewController::CompletedToolCount() const {
    int count = 0;
    for (const auto& check : checkTools)
        if (check && check->Complete()) ++count;
    return count;
}

void BaseGameViewController::SetToolDone(const Component& tool) {
    AudioManager::Instance().PlaySoundEffect("UI/shiny", 1, 0);
    // Dragging and raycasts go off at once so the tool cannot be picked up during the delays.
    // CompleteTool restores only the raycast target.
    if (auto trigger = tool.GetComponent<CollisionTriggerTool>()) trigger->SetDragEnable(false);
    if (auto image = tool.GetComponent<Image>()) image->SetRaycastTarget(false);
    Ref<GamePageManager> page = GamePageManager::gamePageInstance;
    if (page && page->quanpingParticle) page->quanpingParticle->Play();
    StartRoutine(StarToTool(&tool.transform()));
    StartRoutine(CompleteTool(&tool.gameObject()));
}

Routine BaseGameViewController::StarToTool(Ref<Transform> tool) {
    // The waits add up: the star appears at 1.5 s, rests until 2.0 s and arrives at 2.5 s, after
    // CompleteTool has already counted the tool.
    co_await Wait(1.5);
    AudioManager::Instance().PlaySoundEffect("UI/tool_done", 1, 0);
    Ref<GameObject> star = InstantiateTemplate("StarAnimImage");
    if (!star) co_return;
    co_await Wait(0.5);
    // Either object may have been destroyed during the wait. If only the tool is gone, the star
    // has no destination and is removed here.
    if (!star || !tool) {
        if (star) Destroy(star);
        co_return;
    }
    tween::Move(star->transform(), tool->position() + Vec3{0.2f, 0, 0}, 0.5f).OnComplete([star] {
        if (star) Destroy(star);
    });
}

Routine BaseGameViewController::CompleteTool(Ref<GameObject> tool) {
    co_await Wait(1.8);
    if (!tool) co_return;
    // Sent before the count, so a check that turns complete on this message is already included.
    tool->SendMessage("OnComplete", Arg(), true);
    if (auto image = tool->GetComponent<Image>()) image->SetRaycastTarget(true);
    const int count = CompletedToolCount();
    if (count == kToolsPerLevel) {
        OnAllToolsDone();
    } else if (useToolInOrder && count < static_cast<int>(checkTools.size())) {
        // The count doubles as the index of the next tool: with two complete, checkTools[2], the
        // third, becomes touchable. This relies on tools being finished in list order.
        if (const auto& next = checkTools[static_cast<size_t>(count)]) next->SetTouchEnable(true);
    }
}

void BaseGameViewController::OnGameDone() {
    if (Ref<GamePageManager> page = GamePageManager::gamePageInstance) page->SetLevelComplete();
    else Log::Error("BaseGameViewController: no page to complete the level");
}

void BaseGameViewController::PlayFinishStoryThenDone() {
    // A story object without children counts as having nothing to play, so the level completes
    // immediately.
    if (!finishStory || finishStory->transform().childCount() == 0) {
        OnGameDone();
        return;
    }
    finishStory->SetEnabled(true);
    finishStory->StartStory();
    finishStory->OnStoryEnd.Add(this, [this] { OnGameDone(); });
}

void BaseGameViewController::SetupCollisionTriggerToolTarget(const std::vector<std::string>& toolNames,
                                                             const std::vector<std::string>& targetKeyNames) {
    // Names and keys are paired by index; lists of different lengths are ignored as a whole.
    if (toolNames.empty() || toolNames.size() != targetKeyNames.size()) return;
    for (size_t i = 0; i < toolNames.size(); ++i) SetupCollisionTriggerToolTarget(toolNames[i], targetKeyNames[i]);
}

void BaseGameViewController::SetupCollisionTriggerToolTarget(const std::string& toolName,
                                                             const std::string& targetKeyName) {
    auto it = allToolsDic.find(toolName);
    if (it == allToolsDic.end() || !it->second) return;
    Ref<CollisionTriggerTool> trigger = it->second->GetComponent<CollisionTriggerTool>();
    if (!trigger) return;
    for (const auto& collider : allColliderTargets) {
        // The key matches anywhere in the name and is case-sensitive: "Cup" accepts "Cup1" and
        // "BigCup". One tool can therefore receive several targets.
        if (!collider || collider->gameObject().name().find(targetKeyName) == std::string::npos) continue;
        // The "Arrow" child is optional; without it the collider is still added, with an empty
        // reference.
        Transform* arrow = collider->transform().Find("Arrow");
        trigger->AddCollider(collider, arrow ? Ref<GameObject>(&arrow->gameObject()) : Ref<GameObject>{});
    }
}

void BaseGameViewController::MoveBehindBlocker(Transform& trans, Vec3 pos, std::function<void()> callBack,
                                               float duration, bool isLocalMove, Ease ease, bool hideAtEnd) {
    BlockLayer::Show("BlockLayer2");
    AudioManager::Instance().PlaySoundEffect("UI/RopeSwing", 1, 0.2f);
    Tween move = isLocalMove ? tween::LocalMove(trans, pos, duration) : tween::Move(trans, pos, duration);
    // The reference lets the completion handler check that the object still exists before hiding
    // it.
    Ref<Transform> moved(trans);
    move.SetEase(ease).OnComplete([callBack = std::move(callBack), moved, hideAtEnd] {
        // The callback runs first, while the object is still active and touches are still blocked.
        if (callBack) callBack();
        if (hideAtEnd && moved) moved->gameObject().SetActive(false);
        BlockLayer::Remove(0);
    });
}

void BaseGameViewController::ShowTransform(Transform& trans, Vec3 pos, std::function<void()> callBack, float duration,
                                           bool isLocalMove, Ease ease) {
    if (!trans.gameObject().activeSelf()) trans.gameObject().SetActive(true);
    MoveBehindBlocker(trans, pos, std::move(callBack), duration, isLocalMove, ease, false);
}

void BaseGameViewController::HideTransform(Transform& trans, Vec3 pos, std::function<void()> callBack, float duration,
                                           bool isLocalMove, Ease ease) {
    // An inactive object returns early, so its callback is not called; callers must not depend on
    // it to continue.
    if (!trans.gameObject().activeSelf()) return;
    MoveBehindBlocker(trans, pos, std::move(callBack), duration, isLocalMove, ease, true);
}
