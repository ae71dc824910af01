// The opening story page "StoryPage": once the loading overlay is gone its page manager plays the
// page's voiced slideshow, and when the slideshow has finished or been skipped it leaves for the
// map. The page's UI controller holds the skip button and the hand hints.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/game_page_manager.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "levels/level_story_base.h"
#include "levels/loaded_pictures.h"
#include "levels/summary_display_ui.h"

class StoryUIController : public engine::Component {
public:
    engine::Ref<engine::RectTransform> btnSkip;  // found when created: "Right_Top_Anchor/btnSkip"
    engine::Ref<engine::RectTransform> handTip;
    engine::Ref<engine::RectTransform> handClickTip;
    engine::Sequence m_HandTipQue;

    void Init() {}
    // Waits `delay` seconds; nothing more.
    engine::Routine ShowUI(float delay);
    // After 1 s the skip button grows in, then takes taps.
    void ShowSkipBtn();
    void ShowHandTip(engine::Vec3 startPos, engine::Vec3 endPos, float during);
    void HideHandTip();
    void ShowHandClickTip(engine::Vec3 pos);
    void HideHandClickTip();

    void Awake() override;
    static void Bind(engine::ClassBinder<StoryUIController>& c);
};

class StoryPageManager : public GamePageManager {
public:
    static constexpr float kSkipButtonDelay = 0.6f;  // from the page's skip tap to leaving

    engine::Ref<engine::Transform> gameView;
    engine::Ref<engine::Image> btnSkip;
    engine::Ref<StoryUIController> uiController;
    // The page manager of the current story page.
    static inline engine::Ref<StoryPageManager> Instance;
    engine::Ref<SummaryDisplayUI> prevSmDisplay;

    // The page's skip button: it takes no more taps and the page leaves 0.6 s later.
    void OnClickSkip();
    // Leaves for the map: the slideshow and its sounds stop, the voice-over player goes.
    void Skip();
    void ShowSkip();
    void HideSkipAndText();
    // Puts a streaming-asset picture on a raw image of the page; frees the picture it replaces
    // only when this page fetched it.
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::RawImage> sr,
                                         LoadedPictures::Callback callBack);

    void Awake() override;
    void Init() override;
    void OnLoadingRemoved() override;
    static void Bind(engine::ClassBinder<StoryPageManager>& c);

private:
    void OnSlideshowEnd();
    engine::Routine DelaySkip();
    LoadedPictures m_pictures;
};

namespace StoryPage1 {

// The opening story as a dialogue; it removes itself once it has ended.
class LevelStartStory : public LevelStoryBase {
public:
    void StartStory() override;

protected:
    void OnStoryFinish() override;
};

}  // namespace StoryPage1
