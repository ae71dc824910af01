/*
 * Scene events enter through TouchDown, TouchUp and Click, which pass the button on to code
 * listeners. The first two also maintain the list of held buttons, and Update reads its front once
 * a frame to report the hold.
 */
#include "tools/control_pad.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"

using namespace engine;

void ControlPad::Bind(ClassBinder<ControlPad>& c) {
    c.field("circleDrag", &ControlPad::circleDrag)
        .operation("TouchDown", &ControlPad::TouchDown)
        .operation("TouchUp", &ControlPad::TouchUp)
        .operation("Click", &ControlPad::Click);
}

void ControlPad::Awake() {
    UGUIDrag* drag = circleDrag.get();
    if (!drag) return;
    circleRect = Ref<RectTransform>(drag->transform().AsRect());
    Ref<RectTransform> circle = circleRect;
    // The check logs the circle's position and returns true in every case. It captures its own
    // reference and tests it, as the circle may be gone by then.
    drag->DragValidCheckEvent.Add(this, [circle](PointerEventData*) {
        if (circle) {
            const Vec2 p = circle->anchoredPosition();
            Log::Info("ControlPad circle at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        }
        return true;
    });
}

void ControlPad::TouchDown(Ref<UITouchScale> button) {
    if (!button) return;
    OnTouchDown(*button);
    currentTouch.push_back(button);
}

void ControlPad::TouchUp(Ref<UITouchScale> button) {
    if (!button) return;
    OnTouchUp(*button);
    // Matching is by id and removes one entry. With A then B held, releasing A moves B to the
    // front, so B is reported from the next Update.
    auto it = std::find_if(currentTouch.begin(), currentTouch.end(),
                           [&](const Ref<UITouchScale>& b) { return b.id() == button.id(); });
    if (it != currentTouch.end()) currentTouch.erase(it);
}

void ControlPad::Click(Ref<UITouchScale> button) {
    if (button) OnClick(*button);
}

void ControlPad::Update() {
    // Must run before front() is dereferenced below.
    std::erase_if(currentTouch, [](const Ref<UITouchScale>& b) { return !b; });  // buttons that went away
    if (!currentTouch.empty()) OnTouchDownHold(*currentTouch.front());
}
