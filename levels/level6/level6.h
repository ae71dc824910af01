// The ending, the sixth stop of the map: the final story, then the slideshow that sums the
// adventure up, an interstitial advert when one is ready, one more completion counted and the way
// back to the map. It has no tools and leaves the highest open map level as it was.
#pragma once

#include <functional>
#include <memory>

#include "core/game_page_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"
#include "levels/base_game_ui_controller.h"
#include "levels/level_story_base.h"
#include "levels/summary_display_ui.h"
#include "ui/base_view.h"

namespace Level6 {

// The final story; it removes itself once it has ended.
class LevelStartStory : public LevelStoryBase {
public:
    // With this many lines left, the next button first plays the magic that frees the friends.
    static constexpr size_t kMagicLinesLeft = 2;

    void StartStory() override;
    void Skip() override;
    void SkipAll() override;

protected:
    engine::Routine StartDialogue() override;
    void OnStoryFinish() override;

private:
    engine::Routine MagicScene();
    void PlayFirst(const char* animation);
};

}  // namespace Level6

class FinishGameViewController : public BaseView {
public:
    engine::Ref<Level6::LevelStartStory> story;
    engine::Ref<SummaryDisplayUI> nextUI;  // inactive until the story ends
    engine::Ref<engine::ParticleSystem> pao;  // plays during the story
    std::shared_ptr<engine::AudioClip> nextBgm;

    // Starts the final story; at its end `callBack`, the slideshow's music and the slideshow.
    void ShowStory(std::function<void()> callBack);
    void OnGameDone();
    void ShowMagicParticle();

    void PreLoadComplete() override { BaseView::PreLoadComplete(); }
    static void Bind(engine::ClassBinder<FinishGameViewController>& c);

private:
    void OnStoryEnd(const std::function<void()>& callBack);
    void OnSlideshowEnd();
};

class FinishUIController : public BaseGameUIController {
public:
    // Brings in the home and more-games buttons after `delay` (the page itself does not call it).
    engine::Routine ShowUI(float delay) override;
    static void Bind(engine::ClassBinder<FinishUIController>& c);
};

namespace Level6 {

class FinishPageManager : public GamePageManager {
public:
    static inline engine::Ref<FinishPageManager> Instance;
    engine::Ref<FinishUIController> uiController;
    engine::Ref<FinishGameViewController> gameViewController;

    void Awake() override;
    int GetLevelIndex() override;
    void Init() override {}
    void OnLoadingRemoved() override;
    void StartFinish();
    // Counts the completion and goes back to the map; the open map level stays as it is.
    void SetLevelComplete() override;

    static void Bind(engine::ClassBinder<FinishPageManager>& c);

private:
    engine::Routine ShowLevelComplete();
};

}  // namespace Level6
