// The level test scene "LevelTest" (not in the build list): a night garden where two friends wake
// the garden with five simple tools, so that the whole level framework can be played: the start
// story, the tool bar, tools wired by name, tools marked done, the finish story and the level's end.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"
#include "levels/level_page_manager_base.h"
#include "levels/level_story_base.h"
#include "tools/collision_trigger_tool.h"
#include "tools/ui_tool_complete_check.h"

namespace LevelTest {

class GameUIController : public BaseGameUIController {};

class GameViewController : public BaseGameViewController {
public:
    engine::Ref<engine::Transform> gaming;  // the garden, shown while the tools are in use
    // The five tools: wand, watering can, bell, jar, lamp.
    std::vector<engine::Ref<UGUIDrag>> tools;
    std::shared_ptr<engine::AudioClip> bgMusic_Tool;
    std::shared_ptr<engine::AudioClip> bgMusic_FinishStory;
    // What each tool changes in the garden: the star, the flower, the bell, (the jar), the lamp.
    std::vector<engine::Ref<engine::GameObject>> awake;

    // Plays the start story; `callBack` when it has ended and the garden is shown.
    void ShowStory(std::function<void()> callBack);

    void OnToolWandHover(CollisionTriggerTool* tool);
    void OnToolCanHover(CollisionTriggerTool* tool);
    void OnToolLampHover(CollisionTriggerTool* tool);
    void OnToolBellClick(UIToolCompleteCheck* tool);
    void OnToolJarClick(UIToolCompleteCheck* tool);
    void OnToolsStart();
    void OnToolsEnd();
    // The jar's mini-game closed finished.
    void OnStarsDone();

    void OnAllToolsDone() override;
    engine::Routine StartFinishStory() override;

    static void Bind(engine::ClassBinder<GameViewController>& c);

private:
    // A drag tool reached its target: it goes home and the garden wakes there.
    void DropDone(CollisionTriggerTool* tool, size_t index);
    void Wake(size_t index);
    // The drag hint from the first drag tool not yet used to its target.
    void HintNextDragTool();
};

class LevelPageManager : public LevelPageManagerBase<LevelPageManager, GameViewController, GameUIController> {};

// The story that opens the level; it removes itself once it has ended.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;

protected:
    void OnStoryFinish() override;
};

// The story after the fifth tool.
class LevelFinishStory : public LevelStoryBase {
public:
    void StartStory() override;
};

}  // namespace LevelTest
