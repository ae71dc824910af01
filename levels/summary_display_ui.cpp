/*
 * Plays a slideshow of voiced pages, each with its text typed out while the voice speaks. Show()
 * runs Opening(), which starts Pages() through ShowText() and then brings in the skip button.
 * Pages() walks soundIndex through displayStrings and raises OnFinished at the end; Skip() ends
 * the show early and raises OnSkiped. Both routine handles are kept so that Halt() can stop them.
 */
#include "levels/summary_display_ui.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"
#include "levels/audio_helper.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

void SummaryDisplayUI::Bind(ClassBinder<SummaryDisplayUI>& c) {
    c.field("startSoundPath", &SummaryDisplayUI::startSoundPath)
        .field("soundPath", &SummaryDisplayUI::soundPath)
        .field("typeSoundPath", &SummaryDisplayUI::typeSoundPath)
        .field("displayStrings", &SummaryDisplayUI::displayStrings)
        .operation("Show", &SummaryDisplayUI::Show)
        .operation("Skip", &SummaryDisplayUI::Skip)
        .operation("ShowText", &SummaryDisplayUI::ShowText)
        .operation("Stop", &SummaryDisplayUI::Stop);
}

void SummaryDisplayUI::Awake() {
    const Transform& self = transform();
    if (Transform* mask = self.Find("Mask")) _maskImage = mask;
    if (Transform* panel = self.Find("TextBG")) {
        _textBGImage = panel->GetComponent<Image>();
        _nextText = panel->gameObject().GetComponentInChildren<Text>(true);
        if (Transform* strip = panel->Find("Display")) _nextDisplay = strip->AsRect();
    }
    Transform* skip = self.Find("SkipNextBtn");
    if (!skip) return;
    _btnSkip = skip->GetComponent<Image>();
    skip->SetLocalScale({0, 0, 0});
    Ref<UITouchScale> press = skip->GetComponent<UITouchScale>();
    if (!press) return;
    press->onTouchClick.RemoveAllListeners();
    Ref<GameObject> button(skip->gameObject());
    // The button takes one tap: its listeners go and it is hidden before Skip() runs, so a second
    // tap cannot skip again.
    press->onTouchClick.AddListener(this, [this, press, button] {
        if (press) press->onTouchClick.RemoveAllListeners();
        if (button) button->SetActive(false);
        Skip();
    });
}

void SummaryDisplayUI::Show() {
    if (_maskImage) _maskImage->gameObject().SetActive(true);
    m_opening = StartRoutine(Opening());
}

Routine SummaryDisplayUI::Opening() {
    co_await Wait(kOpeningWait);
    AudioManager::Instance().PlaySoundEffect(startSoundPath, 1, 0);
    co_await Wait(kAfterOpeningSound);
    // ShowText() starts the pages as a routine of their own and returns, so the wait for the skip
    // button runs alongside them.
    ShowText();
    co_await Wait(kSkipButtonAfterPages);
    if (_btnSkip) tween::Scale(_btnSkip->transform(), 1, kSkipButtonGrowth).SetEase(Ease::OutBack);
}

void SummaryDisplayUI::ShowText() { m_pages = StartRoutine(Pages()); }

Routine SummaryDisplayUI::Pages() {
    while (soundIndex < static_cast<int>(displayStrings.size()) && OnFinished.AnyLive()) {
        // The voice files count from 1: with the prefix "Story/", index 0 plays "Story/1".
        _currentSoundName = soundPath + std::to_string(soundIndex + 1);
        const float length = AudioHelper::Instance().PlaySoundEffect(_currentSoundName, 1, 0);
        ShowPage(length);
        // ShowPage() reads soundIndex, so the index moves on only after the page is shown.
        ++soundIndex;
        co_await Wait(length + kPagePause);
    }
    AudioManager::Instance().StopMusicByPath(typeSoundPath);
    OnFinished.Invoke();
}

void SummaryDisplayUI::ShowPage(float voiceLength) {
    if (soundIndex == 0) {
        if (_textBGImage) _textBGImage->gameObject().SetActive(true);
        // Started with the first page only; Pages() stops it after the last one, or Halt() before
        // that.
        AudioManager::Instance().PlayMusic(typeSoundPath, 1, true, false);
    }
    if (_nextText) {
        _nextText->SetText("");
        // A voice shorter than the margin would give a negative typing time, so it is held at 0.
        const float typing = std::max(0.0f, voiceLength - kTypingShorterThanVoice);
        tween::TypeText(*_nextText, displayStrings[static_cast<size_t>(soundIndex)], typing).SetEase(Ease::Linear);
    }
    // The move is relative: each page shifts the strip by another kPageSlide, so three pages shift
    // it by three times that.
    if (_nextDisplay) tween::AnchorPosX(*_nextDisplay, kPageSlide, kPageSlideTime).SetRelative();
}

// Unlike Skip(), this raises no event, so a handler of OnSkiped can call it without being called
// again.
void SummaryDisplayUI::Stop() {
    Halt();
    if (_nextText) tween::Kill(*_nextText);
}

void SummaryDisplayUI::Halt() {
    StopRoutine(m_opening);
    StopRoutine(m_pages);
    AudioManager& audio = AudioManager::Instance();
    audio.StopMusicByPath(typeSoundPath);
    // Before the first page there is no voice: an empty name would stop whichever sound came first.
    if (!_currentSoundName.empty()) audio.StopSoundEffect(_currentSoundName);
}

void SummaryDisplayUI::Skip() {
    Halt();
    // The sounds have stopped before the listeners hear of the skip. The lists are cleared only
    // afterwards, so that this call still reaches them and a later one does not.
    OnSkiped.Invoke();
    OnFinished.Clear();
    OnSkiped.Clear();
}

Routine SummaryDisplayUI::DelayCall(float delay, std::function<void()> callback) {
    co_await Wait(delay);
    if (callback) callback();
}

Routine SummaryDisplayUI::LoadSpriteAndReplace(std::string url, Ref<RawImage> sr, LoadedPictures::Callback callBack) {
    return m_pictures.LoadSpriteAndReplace(std::move(url), sr, std::move(callBack));
}
