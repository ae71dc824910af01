/*
 * Shows one keyed progress value at a time as a filled image, a percent label and a mark that
 * travels along the bar. Showing a key, or reporting progress for a known key that is not current,
 * jumps the bar to the stored or reported value; further reports for the current key only set how
 * much is still to be added, and Update adds it in steps. Near full, the key moves from
 * progressDic to completedProgressDic, the background shrinks away and the bar is reset. An empty
 * m_currentProgressKey leaves Update idle.
 */
#include "ui/progress_indicator.h"

#include <cmath>

#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

// The casts pick overloads: the event hides without a callback and resets with a key. OnDisable
// repeats the same event and method pairs, so change both lists together.
void ProgressIndicator::OnEnable() {
    Messenger::AddListener(EVENT_SHOW_PROGRESS, this, &ProgressIndicator::showProgress);
    Messenger::AddListener(EVENT_HIDE_PROGRESS, this,
                           static_cast<void (ProgressIndicator::*)()>(&ProgressIndicator::hideProgress));
    Messenger::AddListener(EVENT_SET_PROGRESS, this, &ProgressIndicator::setProgress);
    Messenger::AddListener(EVENT_RESET_PROGRESS, this,
                           static_cast<void (ProgressIndicator::*)(std::string)>(&ProgressIndicator::resetProgress));
    Messenger::AddListener(EVENT_CLEAR_PROGRESS, this, &ProgressIndicator::clearProgressData);
    Messenger::AddListener(EVENT_ANIMATION_PROGRESS, this, &ProgressIndicator::progressFromTo);
}

void ProgressIndicator::OnDisable() {
    Messenger::RemoveListener(EVENT_SHOW_PROGRESS, this, &ProgressIndicator::showProgress);
    Messenger::RemoveListener(EVENT_HIDE_PROGRESS, this,
                              static_cast<void (ProgressIndicator::*)()>(&ProgressIndicator::hideProgress));
    Messenger::RemoveListener(EVENT_SET_PROGRESS, this, &ProgressIndicator::setProgress);
    Messenger::RemoveListener(EVENT_RESET_PROGRESS, this,
                              static_cast<void (ProgressIndicator::*)(std::string)>(&ProgressIndicator::resetProgress));
    Messenger::RemoveListener(EVENT_CLEAR_PROGRESS, this, &ProgressIndicator::clearProgressData);
    Messenger::RemoveListener(EVENT_ANIMATION_PROGRESS, this, &ProgressIndicator::progressFromTo);
}

void ProgressIndicator::Start() {
    if (mark) {
        mark->SetActive(false);
        markRectTransform = mark->transform().AsRect();
        if (markRectTransform) markStartPos = markRectTransform->anchoredPosition();
    }
    if (progress) barWidth = progress->preferredWidth();
}

float ProgressIndicator::Fill() const { return progress ? progress->fillAmount() : 0; }

// The fill and its percentage label.
void ProgressIndicator::SetFill(float fill) {
    if (progress) progress->SetFillAmount(fill);
    // The label reads the fill back from the image and drops the fraction: 0.428 shows as 42%.
    // Without an image it shows 0%.
    if (text) text->SetText(std::to_string(static_cast<int>(Fill() * 100)) + "%");
}

void ProgressIndicator::MarkAtStart() {
    if (markRectTransform) markRectTransform->SetAnchoredPosition(markStartPos);
}

void ProgressIndicator::addProgressKey(const std::string& key) {
    if (!key.empty()) progressDic[key] = 0;
}

// Jumps without animation and drops what was still to be added for the former key. With a bar 400
// wide and percent 0.25, the mark lands 100 units along x from its start.
void ProgressIndicator::swithProgress(const std::string& key, float percent) {
    m_currentProgressKey = key;
    SetFill(percent);
    m_tempAddPercent = 0;
    if (mark && markRectTransform) {
        MarkAtStart();
        markRectTransform->SetAnchoredPosition(markStartPos + Vec2{barWidth * percent, 0});
    }
}

// Completed keys, the empty key and the key already current are ignored, so the pop-in does not
// restart for a bar on display.
void ProgressIndicator::showProgress(std::string key) {
    if (completedProgressDic.contains(key)) return;
    if (!progressDic.contains(key)) {
        if (key.empty()) return;
        addProgressKey(key);
    }
    if (key == m_currentProgressKey) return;
    swithProgress(key, progressDic[key]);
    if (!background) return;
    Transform& bg = background->transform();
    background->gameObject().SetActive(true);
    tween::Kill(bg);
    bg.SetLocalScale({0, 0, 0});
    Ref<GameObject> markRef = mark;
    tween::Scale(bg, 1.0f, 0.2f).SetEase(Ease::OutBack).OnComplete([markRef] {
        if (markRef) markRef->SetActive(true);
    });
}

void ProgressIndicator::hideProgress() { hideProgress(nullptr); }

// Clearing the current key at once keeps Update idle during the shrink. The callback runs last,
// after both objects are inactive, or immediately when there is no background.
void ProgressIndicator::hideProgress(std::function<void()> callback) {
    m_currentProgressKey.clear();
    if (!background) {
        if (callback) callback();
        return;
    }
    Transform& bg = background->transform();
    tween::Kill(bg);
    bg.SetLocalScale({1, 1, 1});
    Ref<GameObject> markRef = mark;
    Ref<GameObject> bgObject = &background->gameObject();
    tween::Scale(bg, 0.0f, 0.3f).SetEase(Ease::InBack).OnComplete([markRef, bgObject, callback] {
        if (markRef) markRef->SetActive(false);
        if (bgObject) bgObject->SetActive(false);
        if (callback) callback();
    });
}

void ProgressIndicator::setProgress(std::string key, float percent) {
    if (!progressDic.contains(key)) {
        if (!completedProgressDic.contains(key)) addProgressKey(key);
        return;
    }
    if (key != m_currentProgressKey) {
        swithProgress(key, percent);
        return;
    }
    float fill = Fill();
    // Only a rise over the displayed fill counts, and the amount left is replaced, not added to:
    // at fill 0.3 a report of 0.5 leaves 0.2 to add; a report of 0.6 at fill 0.36 then leaves
    // 0.24.
    if (percent > fill) {
        m_tempAddPercent = percent - fill;
        progressDic[key] = percent;
    }
}

void ProgressIndicator::Advance(float amount) {
    SetFill(Fill() + amount);
    if (markRectTransform) {
        Vec2 p = markRectTransform->anchoredPosition();
        markRectTransform->SetAnchoredPosition({p.x + barWidth * amount, p.y});
    }
}

void ProgressIndicator::Update() {
    if (m_currentProgressKey.empty()) return;
    constexpr float kFull = 0.98f;  // within 0.02 of the end
    float d = m_tempAddPercent - m_speed;
    // Whole steps only: a report of 0.1 on an empty bar moves it to 0.03, 0.06 and 0.09, and the
    // last 0.01 waits. The next report is measured from the 0.09 shown, so that bit is included
    // again.
    if (d >= 0) {
        m_tempAddPercent = d;
        Advance(m_speed);
    } else if (m_tempAddPercent > 0 && Fill() + m_tempAddPercent > kFull) {
        // The last bit, smaller than a step, that fills the bar (a key that became current at
        // 0.97 or more would never take a whole step again).
        Advance(m_tempAddPercent);
        m_tempAddPercent = 0;
    }
    // Tested every frame: a key can also become current with its bar already full.
    if (std::fabs(Fill() - 1) < 1 - kFull) {
        // This clears the current key, so the next frame returns early and the hide starts once.
        // The bar is emptied in the callback, so it still looks full while it shrinks.
        removeProgressKey(m_currentProgressKey);
        hideProgress([self = Ref<ProgressIndicator>(this)] {
            if (self) self->resetProgress();
        });
    }
}

void ProgressIndicator::removeProgressKey(std::string key) {
    if (key.empty()) {
        Log::Info("this was something wrong with the key: " + key);
        return;
    }
    // The key is taken by value because Update passes m_currentProgressKey itself; a reference
    // would be empty after this line.
    m_currentProgressKey.clear();
    if (completedProgressDic.contains(key)) return;
    completedProgressDic[key] = 0;
    progressDic.erase(key);
}

void ProgressIndicator::resetProgress() {
    SetFill(0);
    if (text) text->SetText("0%");
    m_tempAddPercent = 0;
    m_currentProgressKey.clear();
    MarkAtStart();
}

// Retires the key as if it had completed: showProgress ignores it until clearProgressData removes
// it from completedProgressDic.
void ProgressIndicator::resetProgress(std::string key) {
    removeProgressKey(key);
    resetProgress();
}

void ProgressIndicator::clearProgressData(std::string key) {
    m_tempAddPercent = 0;
    m_currentProgressKey.clear();
    progressDic.erase(key);
    completedProgressDic.erase(key);
}

void ProgressIndicator::progressFromTo(float f_from, float f_to, float dt) {
    // With no current key, Update leaves the fill to the tween below. The bar hides and resets
    // when the tween ends, whatever f_to is.
    m_currentProgressKey.clear();
    SetFill(f_from);
    if (!progress) return;
    Ref<ProgressIndicator> self(this);
    tween::To(
        progress.get(), [self] { return self ? self->Fill() : 0.0f; },
        [self](float v) {
            if (self) self->SetFill(v);
        },
        f_to, dt)
        .OnComplete(this, [this, self] {
            hideProgress([self] {
                if (self) self->resetProgress();
            });
        });
}

// Gives the stored value, which can be ahead of the fill on screen; unknown and completed keys
// both give 0.
float ProgressIndicator::GetProgress(const std::string& key) const {
    auto it = progressDic.find(key);
    return it == progressDic.end() ? 0 : it->second;
}

void ProgressIndicator::Bind(ClassBinder<ProgressIndicator>& c) {
    c.field("background", &ProgressIndicator::background)
        .field("progress", &ProgressIndicator::progress)
        .field("mark", &ProgressIndicator::mark)
        .field("text", &ProgressIndicator::text)
        .operation("showProgress", &ProgressIndicator::showProgress)
        .operation("hideProgress", static_cast<void (ProgressIndicator::*)()>(&ProgressIndicator::hideProgress))
        .operation("setProgress", &ProgressIndicator::setProgress)
        .operation("clearProgressData", &ProgressIndicator::clearProgressData);
}
