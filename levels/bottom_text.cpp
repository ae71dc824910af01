/*
 * Runs the subtitle box from show to hide. ShowText, called directly or through the timeline
 * event, keeps one page, stores the rest in _cacheText, brings the box and head icon in and starts
 * the typing tween. When that tween completes, OnTypingDone either feeds the rest back into
 * ShowText or pops the next button. HideTextDelay undoes all this, using the same
 * _defaultDirection so that the icon leaves on the side it came from. Start has to run first,
 * because it finds the button image and the rect the other methods move.
 */
#include "levels/bottom_text.h"

#include <algorithm>

#include "core/messenger.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "engine/tween/text_typing.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

namespace {

constexpr float kHeadOutX = 470;    // the head icon waits off the box at -470 (right) or 470 (left)
constexpr float kHeadSlide = 320;   // and slides this far in
constexpr float kShownY = 50;       // the box's anchored y when shown
constexpr float kHiddenY = -250;    // and when hidden
constexpr float kNextScale = 0.5f;  // the next button's shown scale

float HeadOutX(bool right) { return right ? -kHeadOutX : kHeadOutX; }

}  // namespace

void BottomText::Bind(ClassBinder<BottomText>& c) {
    c.field("bottomText", &BottomText::bottomText)
        .field("bgImage", &BottomText::bgImage)
        .field("btnNext", &BottomText::btnNext)
        .field("headIcon", &BottomText::headIcon)
        .field("content", &BottomText::content)
        .field("autoShowNext", &BottomText::autoShowNext)
        .field("appearAnimation", &BottomText::appearAnimation)
        .operation("ShowNext", &BottomText::ShowNext)
        .operation("HideNext", &BottomText::HideNext)
        .operation("HideText", &BottomText::HideText)
        .operation("HideTextDelay", &BottomText::HideTextDelay);
}

void BottomText::OnEnable() {
    // ShowText is overloaded, so the cast picks the two-argument form that fits the event.
    // OnDisable repeats the same cast to name the same handler.
    Messenger::AddListener(EVENT_SHOW_TIMELINE_TEXT, this,
                           static_cast<void (BottomText::*)(std::string, float)>(&BottomText::ShowText));
    Messenger::AddListener(EVENT_HIDE_TIMELINE_TEXT, this, &BottomText::HideText);
    Messenger::AddListener(EVENT_HIDE_TIMELINE_TEXT_DELAY, this, &BottomText::HideTextDelay);
}

void BottomText::OnDisable() {
    Messenger::RemoveListener(EVENT_SHOW_TIMELINE_TEXT, this,
                              static_cast<void (BottomText::*)(std::string, float)>(&BottomText::ShowText));
    Messenger::RemoveListener(EVENT_HIDE_TIMELINE_TEXT, this, &BottomText::HideText);
    Messenger::RemoveListener(EVENT_HIDE_TIMELINE_TEXT_DELAY, this, &BottomText::HideTextDelay);
}

void BottomText::Start() {
    if (appearAnimation == AppearAniamtion::SCALE) {
        if (content) content->SetLocalScale({0, 0, 0});
    } else {
        // Set in the moving mode only; in the scaling mode it stays empty and `content` is
        // animated instead.
        _curRectTransform = transform().AsRect();
        if (_curRectTransform)
            _curRectTransform->SetAnchoredPosition({_curRectTransform->anchoredPosition().x, kHiddenY});
    }
    if (btnNext) {
        btnNext->animable = false;
        btnNext->onTouchClick.AddListener(this, &BottomText::OnNextButtonClick);
        // The image carries both the button's scale and its touch state. If the button has none,
        // ShowNext, HideNext and the automatic pop do nothing and nextClickable() stays false.
        _btnNextImage = btnNext->GetComponent<Image>();
        if (_btnNextImage) _btnNextImage->transform().SetLocalScale({0, 0, 0});
    }
    if (headIcon) {
        RectTransform* icon = headIcon->transform().AsRect();
        // -470 is the waiting place of the right layout, which matches _defaultDirection starting
        // as true.
        icon->SetAnchoredPosition({-kHeadOutX, icon->anchoredPosition().y});
        if (bottomText) bottomText->SetColor(Color32{96, 27, 15, 255}.ToColor());
    }
}

void BottomText::OnNextButtonClick() {
    SetNextClickable(false);
    // The hide is started before the event and the callbacks go out, so a listener that answers
    // with ShowText starts its slide after the hide instead of having it overridden.
    HideTextDelay(0);
    Messenger::DispatchEvent(EVENT_SKIP_TEXT);
    OnNextClick.Invoke();
}

void BottomText::ShowText(std::string text, float animationTime, bool right) {
    _defaultDirection = right;
    // Pages left from an earlier text are dropped; otherwise OnTypingDone would type them after
    // this one.
    _cacheText.clear();
    ShowText(std::move(text), animationTime);
}

void BottomText::ShowText(std::string text, float time) {
    time = std::max(time, 0.0f);
    // A text longer than a page is typed page after page, each page for its share of the time.
    std::string page = std::move(text);
    float typingTime = time;
    const size_t length = VisibleLength(page);
    if (length > kPageLength) {
        _cacheText = TextAfterCount(page, kPageLength);
        page = TypedPrefixCount(page, kPageLength);
        // Keeps the typing speed even across pages. With 300 visible characters in 30 s, the first
        // page takes 30 / 300 * 130 = 13 s; the remaining 170 get 17 s, so the second page takes
        // 13 s again and the last 40 get 4 s. The length is above kPageLength here, so the
        // division can't be by zero.
        typingTime = time / static_cast<float>(length) * static_cast<float>(kPageLength);
    }

    const bool right = _defaultDirection;
    // The left layout mirrors the background by a negative x scale.
    if (bgImage) bgImage->transform().SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
    if (headIcon) {
        RectTransform& icon = *headIcon->transform().AsRect();
        tween::Kill(icon);
        // The slide below is relative, so the icon must first be put back at its waiting place:
        // right goes from -470 to -150, left from 470 to 150. This runs for each page, so the icon
        // slides in again when a long text turns its page.
        icon.SetAnchoredPosition({HeadOutX(right), icon.anchoredPosition().y});
        tween::AnchorPosX(icon, right ? kHeadSlide : -kHeadSlide, 0.5f)
            .SetRelative()
            .SetEase(Ease::OutBack)
            .SetDelay(0.5f);
    }
    if (bottomText) bottomText->SetText("");
    if (bgImage) tween::Fade(*bgImage, 1, 0.3f);
    if (appearAnimation == AppearAniamtion::SCALE) {
        if (content) {
            tween::Kill(*content, true);
            tween::Scale(*content, Vec3{1, 1, 1}, 0.3f);
        }
    } else if (_curRectTransform) {
        tween::Kill(*_curRectTransform);
        tween::AnchorPosY(*_curRectTransform, kShownY, 0.3f);
    }
    // Without a text component nothing is typed, so OnTypingDone isn't reached and the next button
    // doesn't pop by itself.
    if (!bottomText) return;
    tween::Kill(*bottomText);
    Ref<BottomText> self(this);
    tween::TypeText(*bottomText, std::move(page), typingTime)
        .SetEase(Ease::Linear)
        .SetDelay(0.2f)
        .OnComplete([self, time, typingTime] {
            // Passes on the whole time and this page's share, so that the next page can get the
            // difference. `self` is tested because the box may be gone when the typing ends.
            if (self) self->OnTypingDone(time, typingTime);
        });
}

void BottomText::OnTypingDone(float time, float typingTime) {
    if (!_cacheText.empty()) {
        // Emptied before the call because ShowText fills _cacheText again while the rest is longer
        // than a page.
        std::string rest = std::move(_cacheText);
        _cacheText.clear();
        ShowText(std::move(rest), time - typingTime);
    } else if (autoShowNext && _btnNextImage) {
        PopNext(0.5f);
    }
}

void BottomText::PopNext(float delay) {
    Transform& next = _btnNextImage->transform();
    tween::Kill(next);
    next.SetLocalScale({0, 0, 0});
    tween::Scale(next, kNextScale, 0.7f).SetEase(Ease::OutBack).SetDelay(delay);
    SetNextClickable(true);
}

void BottomText::ShowNext() {
    if (_btnNextImage) PopNext(0);
}

void BottomText::HideNext() {
    if (!_btnNextImage) return;
    SetNextClickable(false);
    tween::Kill(_btnNextImage->transform());
    _btnNextImage->transform().SetLocalScale({0, 0, 0});
}

// `delay` holds back the background fade and the downward slide; the head icon, the scaling
// content and the next button leave at once.
void BottomText::HideTextDelay(float delay) {
    SetNextClickable(false);
    const bool right = _defaultDirection;
    if (headIcon) {
        RectTransform& icon = *headIcon->transform().AsRect();
        tween::Kill(icon);
        tween::AnchorPosX(icon, HeadOutX(right), 0.2f).SetEase(Ease::InBack);
    }
    // Stopping the typing also keeps OnTypingDone from bringing another page or the next button
    // into a hidden box.
    if (bottomText) tween::Kill(*bottomText);
    if (bgImage) {
        tween::Kill(*bgImage);
        tween::Fade(*bgImage, 0, 0.1f).SetDelay(delay);
    }
    if (appearAnimation == AppearAniamtion::SCALE) {
        if (content) {
            tween::Kill(*content, true);
            tween::Scale(*content, Vec3{0, 0, 0}, 0.2f);
        }
    } else if (_curRectTransform) {
        tween::Kill(*_curRectTransform);
        Ref<Text> text = bottomText;
        // The text is emptied only after the slide, so it stays readable on the way down. A
        // ShowText in the meantime kills this tween, and with it the clearing of the new text.
        tween::AnchorPosY(*_curRectTransform, kHiddenY, 0.2f).SetDelay(delay).OnComplete([text] {
            if (text) text->SetText("");
        });
    }
    if (_btnNextImage) {
        tween::Kill(_btnNextImage->transform());
        _btnNextImage->transform().SetLocalScale({0, 0, 0});
    }
}

void BottomText::SetNextClickable(bool on) {
    if (_btnNextImage) _btnNextImage->SetRaycastTarget(on);
}

bool BottomText::nextClickable() const { return _btnNextImage && _btnNextImage->raycastTarget(); }
