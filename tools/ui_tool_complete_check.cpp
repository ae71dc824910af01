/*
 * Answers whether a tool may be dragged and gives the feedback for a refused or clicked press.
 * Start hooks the drag's validity check or, only where there is no drag, the touch-down event of
 * UITouchScale. Both paths read touchEnable, which OnComplete switches off as it marks the tool
 * done and grows the done image from the zero scale Start gave it.
 */
#include "tools/ui_tool_complete_check.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "tools/ui_drag.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

void UIToolCompleteCheck::Bind(ClassBinder<UIToolCompleteCheck>& c) {
    c.field("touchEnable", &UIToolCompleteCheck::touchEnable)
        .field("clickTool", &UIToolCompleteCheck::clickTool)
        .field("doneImage", &UIToolCompleteCheck::doneImage)
        .field("OnClickToolClick", &UIToolCompleteCheck::OnClickToolClick)
        .operation("OnComplete", &UIToolCompleteCheck::OnComplete)
        .operation("SetComplete", &UIToolCompleteCheck::SetComplete)
        .operation("SetTouchEnable", &UIToolCompleteCheck::SetTouchEnable);
}

void UIToolCompleteCheck::Start() {
    _drag = GetComponent<UGUIDrag>();
    if (UGUIDrag* drag = _drag.get()) {
        drag->DragValidCheckEvent.Add(this, &UIToolCompleteCheck::DragValidCheck);
    } else if (Ref<UITouchScale> touch = GetComponent<UITouchScale>()) {
        touch->onTouchDown.AddListener(this, &UIToolCompleteCheck::OnTouchDown);
    }
    if (Image* done = doneImage.get()) {
        done->gameObject().SetActive(false);
        done->transform().SetLocalScale({0, 0, 0});
    }
    _baseScale = transform().localScale();
}

void UIToolCompleteCheck::OnDestroy() {
    if (UGUIDrag* drag = _drag.get()) drag->DragValidCheckEvent.Remove(this, &UIToolCompleteCheck::DragValidCheck);
}

bool UIToolCompleteCheck::DragValidCheck(PointerEventData*) {
    // With touchEnableAnimation off, a click tool gets the plain touchEnable answer too and does
    // not click.
    if (touchEnableAnimation) {
        if (!touchEnable) {
            Shake();
        } else if (clickTool) {
            Click();
            return false;
        }
    }
    return touchEnable;
}

void UIToolCompleteCheck::OnTouchDown() {
    // _isComplete is tested as well because SetTouchEnable(true) can switch touchEnable back on
    // after completion.
    if (_isComplete || !touchEnable) Shake();
}

void UIToolCompleteCheck::Click() {
    _clickDeltaTime += Time::deltaTime();
    // The counter starts at 0.2, so the first click passes. After a click it restarts at 0: a call
    // that adds a 0.016 s frame passes, one that adds 0.008 s returns without clicking.
    if (_clickDeltaTime <= 0.01f) return;
    OnClickToolClick.Invoke();
    _clickDeltaTime = 0;
    tween::NewSequence()
        .Append(tween::Scale(transform(), _baseScale * 1.2f, 0.2f))
        .Append(tween::Scale(transform(), _baseScale, 0.2f));
}

void UIToolCompleteCheck::Shake() {
    RectTransform* rect = transform().AsRect();
    if (!rect) return;
    // A shake returns to where it started: one begun while another runs would leave the tool off its
    // place, so the running one ends first.
    m_shake.Kill(true);
    m_shake = tween::ShakeAnchorPos(*rect, 0.5f, 10.0f, 20, 40.0f, true);
}

void UIToolCompleteCheck::OnComplete() {
    touchEnable = false;
    _isComplete = true;
    Image* done = doneImage.get();
    if (!done) return;
    done->gameObject().SetActive(true);
    // Active at once but still at zero scale, the mark starts to grow after 0.5 s and is full at
    // 0.8 s.
    tween::Scale(done->transform(), Vec3{1, 1, 1}, 0.3f).SetDelay(0.5f).SetEase(Ease::OutBack);
}
