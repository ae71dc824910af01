// The voiced slideshow that tells the opening story and sums the adventure up at the end: an
// opening sound, then page after page, each with its voice, its text typed to the voice's length,
// the picture strip sliding one picture to the left and a looping typing sound. A skip button
// grows in 5 s after the start. The owner hears of the end through OnFinished (the last page has
// played) or OnSkiped (the player skipped; both events are cleared then).
//
// Its parts, found by name below it: "Mask" (shown from the start), "TextBG" (the text panel, shown
// with the first page, holding the text and the picture strip "Display", one picture per 768
// units) and "SkipNextBtn".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "levels/loaded_pictures.h"

class SummaryDisplayUI : public engine::Component {
public:
    static constexpr float kOpeningWait = 0.5f;        // before the opening sound
    static constexpr float kAfterOpeningSound = 3;     // then the first page
    static constexpr float kSkipButtonAfterPages = 1.5f;
    static constexpr float kSkipButtonGrowth = 1;
    static constexpr float kPageSlide = -768;          // the strip's move per page, in canvas units
    static constexpr float kPageSlideTime = 0.7f;
    static constexpr float kTypingShorterThanVoice = 0.2f;
    static constexpr float kPagePause = 0.8f;          // after a page's voice

    engine::Callbacks<> OnFinished;
    engine::Callbacks<> OnSkiped;
    // ---- designer fields ----
    std::string startSoundPath;
    std::string soundPath;  // page i (from 1) speaks soundPath + i
    std::string typeSoundPath;
    std::vector<std::string> displayStrings;
    // ---- found when created ----
    engine::Ref<engine::Transform> _maskImage;
    engine::Ref<engine::Image> _textBGImage;
    engine::Ref<engine::Text> _nextText;
    engine::Ref<engine::Image> _btnSkip;
    engine::Ref<engine::RectTransform> _nextDisplay;

    int soundIndex = 0;              // the next page
    std::string _currentSoundName;   // the voice of the page on now

    void Show();
    // Stops the slideshow (its voice and typing sound with it) and tells OnSkiped.
    void Skip();
    // Stops the slideshow, its voice, its typing sound and the typing of its text, telling no one:
    // for an owner that leaves the page by itself.
    void Stop();
    // The page loop alone, without the opening.
    void ShowText();
    engine::Routine DelayCall(float delay, std::function<void()> callback);
    // Puts a streaming-asset picture on a raw image of the slideshow (a strip picture); frees the
    // picture it replaces only when this slideshow fetched it.
    engine::Routine LoadSpriteAndReplace(std::string url, engine::Ref<engine::RawImage> sr,
                                         LoadedPictures::Callback callBack);

    void Awake() override;
    static void Bind(engine::ClassBinder<SummaryDisplayUI>& c);

private:
    engine::Routine Opening();
    engine::Routine Pages();
    void ShowPage(float voiceLength);
    // The routines, the typing sound and the page's voice stop.
    void Halt();

    engine::RoutineHandle m_opening;
    engine::RoutineHandle m_pages;
    LoadedPictures m_pictures;
};
