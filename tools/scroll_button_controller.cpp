/*
 * Each click plays the button sound and then tweens the view's normalized position along one axis,
 * starting from wherever the view stands at that moment. Start hooks OnClickBtn to the Button on
 * the same object, and Bind offers it as an operation as well.
 */
#include "tools/scroll_button_controller.h"

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"

using namespace engine;

void ScrollButtonController::Bind(ClassBinder<ScrollButtonController>& c) {
    c.field("scrollRect", &ScrollButtonController::scrollRect)
        .field("direction", &ScrollButtonController::direction)
        .operation("OnClickBtn", &ScrollButtonController::OnClickBtn);
}

void ScrollButtonController::Start() {
    if (Ref<Button> button = GetComponent<Button>()) button->onClick.AddListener(this, &ScrollButtonController::OnClickBtn);
    else Log::Warning("ScrollButtonController on '" + name() + "' has no button to listen to");
}

void ScrollButtonController::OnClickBtn() {
    AudioManager::Instance().PlaySoundEffect("UI/button_common", 1, 0);
    ScrollRect* view = scrollRect.get();
    if (!view || !view->enabled()) return;
    const bool horizontal = direction == Direction::LeftBtn || direction == Direction::RightBtn;
    const float now = horizontal ? view->horizontalNormalizedPosition() : view->verticalNormalizedPosition();
    const bool towardZero = direction == Direction::LeftBtn || direction == Direction::TopBtn;
    // The sound has already played here, so a click at the end of the range is heard but starts no
    // tween.
    if (towardZero ? now <= 0 : now >= 1) return;
    // The tween outlives this call, so both lambdas hold a Ref and test it on each use.
    Ref<ScrollRect> ref(view);
    auto get = [ref, horizontal] {
        if (!ref) return 0.0f;
        return horizontal ? ref->horizontalNormalizedPosition() : ref->verticalNormalizedPosition();
    };
    auto set = [ref, horizontal](float v) {
        if (!ref) return;
        if (horizontal) ref->SetHorizontalNormalizedPosition(v);
        else ref->SetVerticalNormalizedPosition(v);
    };
    // From 0.5, RightBtn and DownBtn aim at 0.6, LeftBtn and TopBtn at 0.4.
    tween::To(view, get, set, towardZero ? now - 0.1f : now + 0.1f, 0.4f);
}
