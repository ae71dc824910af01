/*
 * Two tween sequences show and hide the close button, the second started by the button's own touch
 * click.
 */
#include "tools/second_scroll_view.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

void SecondScrollView::Bind(ClassBinder<SecondScrollView>& c) {
    c.field("content", &SecondScrollView::content)
        .field("closeBtn", &SecondScrollView::closeBtn)
        .operation("CloseBtnAnimation", &SecondScrollView::CloseBtnAnimation);
}

void SecondScrollView::Start() {
    if (!closeBtn) return;
    if (Ref<UITouchScale> touch = closeBtn->GetComponent<UITouchScale>())
        touch->onTouchClick.AddListener(this, &SecondScrollView::OnCloseClick);
}

void SecondScrollView::CloseBtnAnimation() {
    RectTransform* btn = closeBtn.get();
    if (!btn) return;
    btn->gameObject().SetActive(true);
    tween::NewSequence()
        .Append(tween::Scale(*btn, 1.2f, 0.2f).SetEase(Ease::InOutSine))
        .Append(tween::Scale(*btn, 1.0f, 0.2f));
}

// The callback runs a full second after the click (0.3 + 0.2 + 0.5), so it holds a Ref to the
// object and tests it.
void SecondScrollView::OnCloseClick() {
    RectTransform* btn = closeBtn.get();
    if (!btn) return;
    Ref<GameObject> button(&btn->gameObject());
    tween::NewSequence()
        .AppendInterval(0.3f)
        .Append(tween::Scale(*btn, 1.2f, 0.2f).SetEase(Ease::InOutSine))
        .Append(tween::Scale(*btn, 0.0f, 0.5f))
        .AppendCallback([button] {
            if (button) button->SetActive(false);
        });
}
