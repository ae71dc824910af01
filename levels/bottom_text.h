// The subtitle box at the bottom of a story scene: a background with a typed subtitle, the
// speaker's head icon sliding in from the speaker's side, and the next button that moves the story
// on. Long subtitles are typed page after page; the box comes and goes by sliding or by scaling.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_touch_scale.h"

class BottomText : public engine::Component {
public:
    enum class AppearAniamtion { MOVE = 0, SCALE = 1 };

    static inline const std::string EVENT_SKIP_TEXT = "EVENT_SKIP_TEXT";
    static inline const std::string EVENT_SHOW_TIMELINE_TEXT = "EVENT_SHOW_TIMELINE_TEXT";
    static inline const std::string EVENT_HIDE_TIMELINE_TEXT = "EVENT_HIDE_TIMELINE_TEXT";
    static inline const std::string EVENT_HIDE_TIMELINE_TEXT_DELAY = "EVENT_HIDE_TIMELINE_TEXT_DELAY";

    // Visible characters (code points, rich-text tags left out) of one page.
    static constexpr size_t kPageLength = 130;

    // ---- designer fields ----
    engine::Ref<engine::Text> bottomText;
    engine::Ref<engine::Image> bgImage;
    engine::Ref<UITouchScale> btnNext;  // may be unset
    engine::Ref<engine::Image> headIcon;  // may be unset; the story sets its picture
    engine::Ref<engine::RectTransform> content;  // what scales in the scaling mode
    bool autoShowNext = false;
    AppearAniamtion appearAnimation = AppearAniamtion::MOVE;

    engine::Callbacks<> OnNextClick;

    // Sets the layout (right: the speaker is on the right) and types `text` over `animationTime`.
    void ShowText(std::string text, float animationTime, bool right);
    // Types `text` with the current layout; also the handler of EVENT_SHOW_TIMELINE_TEXT.
    void ShowText(std::string text, float time);
    void ShowNext();
    void HideNext();
    void HideText() { HideTextDelay(0); }
    void HideTextDelay(float delay);

    bool rightLayout() const { return _defaultDirection; }
    // The pages still to come after the one being typed.
    const std::string& pendingText() const { return _cacheText; }
    bool nextClickable() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Bind(engine::ClassBinder<BottomText>& c);

private:
    void OnNextButtonClick();
    void OnTypingDone(float time, float typingTime);
    void SetNextClickable(bool on);
    // Pops the next button in after `delay`, clickable at once.
    void PopNext(float delay);

    engine::Ref<engine::Image> _btnNextImage;
    engine::Ref<engine::RectTransform> _curRectTransform;
    bool _defaultDirection = true;
    std::string _cacheText;
};

template <>
struct engine::EnumNames<BottomText::AppearAniamtion> {
    static constexpr std::array names{"MOVE", "SCALE"};
};
