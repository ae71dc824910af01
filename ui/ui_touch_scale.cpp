/*
 * Turns pointer presses, releases and clicks into event calls, a click sound and a scale bounce.
 * Each pointer handler first passes through one gate, which looks up the button and toggle if that
 * has not happened yet and drops the touch when either blocks it.
 */
#include "ui/ui_touch_scale.h"

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"

using namespace engine;

void UITouchScale::Bind(ClassBinder<UITouchScale>& c) {
    c.field("target", &UITouchScale::target)
        .field("changeScale", &UITouchScale::changeScale)
        .field("during", &UITouchScale::during)
        .field("animable", &UITouchScale::animable)
        .field("onlyScale", &UITouchScale::onlyScale)
        .field("baseScale", &UITouchScale::baseScale)
        .field("onTouchDown", &UITouchScale::onTouchDown)
        .field("onTouchUp", &UITouchScale::onTouchUp)
        .field("onTouchClick", &UITouchScale::onTouchClick)
        .field("clickSound", &UITouchScale::clickSound)
        .field("downPlaySound", &UITouchScale::downPlaySound)
        .operation("Anim", &UITouchScale::Anim);
}

void UITouchScale::Start() { Resolve(); }

// The button and toggle are looked up on the target, not on this object, and kept; assigning
// another target later does not refresh them by itself.
void UITouchScale::Resolve() {
    m_resolved = true;
    if (!target) target = &transform();
    m_btn = target->GetComponent<Button>();
    m_Toggle = target->GetComponent<Toggle>();
}

// A missing button or toggle blocks nothing. The check is repeated per event, so disabling the
// button during a press also suppresses the release and click events.
bool UITouchScale::CheckEnable() {
    if (!m_resolved) Resolve();
    if (!enabled()) return false;
    if (Toggle* t = m_Toggle.get(); t && !(t->interactable() && t->enabled())) return false;
    if (Button* b = m_btn.get(); b && !(b->interactable() && b->enabled())) return false;
    return true;
}

void UITouchScale::PlayClickSound() const {
    if (!clickSound.empty()) AudioManager::Instance().PlaySoundEffect(clickSound, 1, 0);
}

void UITouchScale::OnPointerDown(PointerEventData&) {
    if (!CheckEnable()) return;
    onTouchDown.Invoke();
    if (animable) Anim();
    if (downPlaySound) PlayClickSound();
}

void UITouchScale::OnPointerClick(PointerEventData&) {
    if (!CheckEnable()) return;
    if (!downPlaySound) PlayClickSound();
    onTouchClick.Invoke();
}

void UITouchScale::OnPointerUp(PointerEventData&) {
    if (!CheckEnable()) return;
    onTouchUp.Invoke();
}

// Does not check whether touches are enabled, so a direct call bounces even a disabled element.
void UITouchScale::Anim() {
    if (!m_resolved) Resolve();
    Transform* t = target.get();
    if (!t) return;
    const Vec3 b = baseScale;
    const float c = changeScale, d = during;
    Sequence s = tween::NewSequence();
    if (onlyScale) {
        s.Append(tween::Scale(*t, b * (1 + c), d * 0.5f)).Append(tween::Scale(*t, b, d * 0.5f));
        return;
    }
    // A mirrored element (x and y of opposite signs) squashes the other way round, so it looks the same.
    const float k = b.x * b.y > 0 ? 1.0f : -1.0f;
    // With the defaults, scale goes to (1.14, 0.86, 1), then (0.86, 1.14, 1), each in 0.125 s, and
    // returns to rest in about 0.167 s.
    s.Append(tween::Scale(*t, Vec3{b.x + k * c, b.y - c, b.z}, d * 0.25f))
        .Append(tween::Scale(*t, Vec3{b.x - k * c, b.y + c, b.z}, d * 0.25f))
        .Append(tween::Scale(*t, b, d / 3));
}
