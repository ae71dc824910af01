// Level 1, the first chapter after the opening story: five tools, each opening a mini-game (the eye
// wash is followed by a short animated scene before it counts as done), then the finish story and
// the way back to the map. The crystal, the first tool, brings the centre story once it is done.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"
#include "levels/level_page_manager_base.h"
#include "levels/level_story_base.h"
#include "tools/ui_drag.h"
#include "tools/ui_tool_complete_check.h"
#include "ui/progress_indicator.h"

namespace Level1 {

class GameUIController : public BaseGameUIController {};

class GameViewController : public BaseGameViewController {
public:
    // The tools in `tools`, in the scene's order.
    enum ToolIndex : size_t { kCrystal = 0, kContactlenses = 1, kEyewash = 2, kConch = 3, kMagic = 4 };
    // Seconds from the crystal's report to the centre story: its done star has landed.
    static constexpr float kCenterStoryDelay = 2.6f;
    static constexpr float kBarHideSeconds = 0.4f;  // the tool bar's slide out

    engine::Ref<engine::Transform> gaming;  // the play area; its "anim1" and "anim2" play the eye-wash scene
    engine::Ref<ProgressIndicator> progress;
    std::vector<engine::Ref<engine::ParticleSystem>> pars;
    engine::Ref<engine::Image> mask;  // the full-screen cover of ShowStage
    std::vector<engine::Ref<UGUIDrag>> tools;
    std::shared_ptr<engine::AudioClip> bgMusic_Tool;
    std::shared_ptr<engine::AudioClip> bgMusic_FinishStory;
    engine::Ref<engine::Transform> currentStage;
    // The little fish's story, played once the crystal is done (its end brings the tools back).
    engine::Ref<LevelStoryBase> centerStory;
    int goodMusicIndex = 0;
    std::vector<std::string> goodfMusic;
    std::vector<std::string> goodffMusic;

    // Plays the start story; when it has ended the play area and the tool music start and
    // `callBack` runs (the page manager then brings in the tool bar).
    void ShowStory(std::function<void()> callBack);

    // Tool clicks: each opens its mini-game, growing from the tool.
    void OnToolCrystalClick(UIToolCompleteCheck* tool);
    void OnToolContactlensesClick(UIToolCompleteCheck* tool);
    void OnToolEyewashClick(UIToolCompleteCheck* tool);
    void OnToolConchClick(UIToolCompleteCheck* tool);
    void OnToolMagicClick(UIToolCompleteCheck* tool);

    // Called by the mini-games when they close finished.
    void OnCrystalDone();
    void OnContactlensesDone();
    void OnEyewashDone();  // the 6 s eye-wash scene, then done
    void OnConchDone();
    void OnMagicDone();

    // Cross-fades to `stage` behind the full-screen mask.
    void ShowStage(engine::Ref<engine::Transform> stage, std::function<void()> endCallBack,
                   std::function<void()> stayCallBack);
    void ShowStageOnly(engine::Transform* stage);  // the form a scene control binds
    void OnGoodfMusic();
    void OnGoodffMusic();
    // Marks all five tools done at once.
    void OkAll();

    void Awake() override;
    void OnAllToolsDone() override;
    engine::Routine StartFinishStory() override;

    static void Bind(engine::ClassBinder<GameViewController>& c);

private:
    void OpenMiniGame(UIToolCompleteCheck* tool, const std::string& voice, const std::string& popup);
    void DoneAt(size_t index);
    engine::Routine EyewashScene();
    // After the crystal's done effects: the tools step aside for the centre story.
    engine::Routine CenterStory();
    void OnCenterStoryEnd();
    engine::Routine StageFade(engine::Ref<engine::Transform> stage, std::function<void()> endCallBack);
    void PlayRandom(const std::vector<std::string>& voices);
    std::mt19937 m_random{std::random_device{}()};
};

class LevelPageManager : public LevelPageManagerBase<LevelPageManager, GameViewController, GameUIController> {};

}  // namespace Level1
