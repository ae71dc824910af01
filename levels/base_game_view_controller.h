// The base of every level's view controller, on the scene object "GameView": the level's start and
// finish stories, the registry of its tools (filled by the UI controller's wiring), every collider
// of the play area and the UI for the tools' drop targets, the tool-done sequence that counts the
// finished tools and ends the play at five, and the hand-over to the page's level completion.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/ease.h"
#include "tools/ui_drag.h"
#include "tools/ui_tool_complete_check.h"
#include "ui/base_view.h"
#include "ui/bone2d_armature.h"

class LevelStoryBase;

class BaseGameViewController : public BaseView {
public:
    // The number of done tools that ends a level.
    static constexpr int kToolsPerLevel = 5;

    // ---- designer fields ----
    engine::Ref<LevelStoryBase> startStory;
    engine::Ref<LevelStoryBase> finishStory;
    engine::Ref<engine::GameObject> gameUIControllerObject;  // for the level's own use
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::Transform> bg;
    engine::Ref<Bone2D::Armature> mainArmature;  // the level's animated character
    bool useToolInOrder = false;

    // ---- filled by the UI controller's wiring and on the first frame ----
    std::vector<engine::Ref<UIToolCompleteCheck>> checkTools;
    std::map<std::string, engine::Ref<UGUIDrag>> allToolsDic;
    std::vector<engine::Ref<engine::Collider2D>> allColliderTargets;

    // Marks the tool done: effects at once, a star flying to it at 2 s, complete and counted at
    // 1.8 s. The fifth complete tool ends the play (OnAllToolsDone).
    void SetToolDone(const engine::Component& tool);
    template <class T>
    void SetToolDone(const engine::Ref<T>& tool) {
        if (tool) SetToolDone(static_cast<const engine::Component&>(*tool));
    }
    virtual void OnAllToolsDone() {}
    // Hides the tool bar, plays the finish story and ends in OnGameDone.
    virtual engine::Routine StartFinishStory() = 0;
    // The page's level completion: progress stored, then the map.
    virtual void OnGameDone();
    // Starts the finish story and ends in OnGameDone when it ends, or at once when it has no lines.
    void PlayFinishStoryThenDone();

    // Gives a collision-trigger tool, as targets, every collider whose object name holds the key.
    void SetupCollisionTriggerToolTarget(const std::vector<std::string>& toolNames,
                                         const std::vector<std::string>& targetKeyNames);
    void SetupCollisionTriggerToolTarget(const std::string& toolName, const std::string& targetKeyName);

    // Moves `trans` (shown first) to `pos` behind the touch blocker, then calls back.
    void ShowTransform(engine::Transform& trans, engine::Vec3 pos, std::function<void()> callBack, float duration,
                       bool isLocalMove, engine::Ease ease);
    // The same for a shown object, hidden when it arrives; nothing for an inactive one.
    void HideTransform(engine::Transform& trans, engine::Vec3 pos, std::function<void()> callBack, float duration,
                       bool isLocalMove, engine::Ease ease);

    // The number of tools whose completion check is complete.
    int CompletedToolCount() const;

    void Awake() override;
    void Start() override;
    static void Bind(engine::ClassBinder<BaseGameViewController>& c);

private:
    engine::Routine StarToTool(engine::Ref<engine::Transform> tool);
    engine::Routine CompleteTool(engine::Ref<engine::GameObject> tool);
    void MoveBehindBlocker(engine::Transform& trans, engine::Vec3 pos, std::function<void()> callBack, float duration,
                           bool isLocalMove, engine::Ease ease, bool hideAtEnd);
};
