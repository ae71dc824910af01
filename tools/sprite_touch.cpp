/*
 * Turns the mouse button into down, click and up events for one collider, and separately tweens a
 * sprite's scale on press and release. SpriteTouch polls in Update: a press that hits its collider
 * sets m_isDown and the press time, and the later release reads both. The collider is fetched in
 * Awake, and without an enabled one Update does nothing. SpriteTouchScale shares no state with it.
 */
#include "tools/sprite_touch.h"

#include "core/input_util.h"
#include "engine/data/bind.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

constexpr float kClickSeconds = 0.5f;

}  // namespace

void SpriteTouch::Bind(ClassBinder<SpriteTouch>& c) {
    c.field("layerMask", &SpriteTouch::layerMask)
        .field("checkOnUGUI", &SpriteTouch::checkOnUGUI)
        .field("m_onClick", &SpriteTouch::m_onClick)
        .field("m_onDown", &SpriteTouch::m_onDown)
        .field("m_onUp", &SpriteTouch::m_onUp)
        .property("touchEnable", &SpriteTouch::touchEnable, &SpriteTouch::SetTouchEnable)
        .operation("SetTouchEnable", &SpriteTouch::SetTouchEnable);
}

void SpriteTouch::Awake() { m_col = GetComponent<Collider2D>(); }

bool SpriteTouch::touchEnable() const { return m_col && m_col->enabled(); }

void SpriteTouch::SetTouchEnable(bool enable) {
    if (Collider2D* col = m_col.get()) col->SetEnabled(enable);
}

bool SpriteTouch::FirstUnderPointerIsMine() const {
    Ref<Camera> camera = Camera::main();
    if (!camera) return false;
    const Vec3 world = camera->ScreenToWorldPoint(Input::mousePosition());
    std::vector<Ref<Collider2D>> hits = Physics2D::OverlapPointAll(world.xy(), layerMask);
    // Only the first hit counts, so another collider on the masked layers that comes earlier in
    // the result blocks this one.
    return !hits.empty() && hits.front() == m_col;
}

void SpriteTouch::Update() {
    if (!touchEnable()) return;
    if (Input::GetMouseButtonDown(0) && (!checkOnUGUI || !InputUtil::CheckMouseOnUI()) && FirstUnderPointerIsMine()) {
        m_isDown = true;
        m_touchTimeDelta = Time::realtimeSinceStartup();
        m_onDown.Invoke();
    }
    // This is no else branch, so a press and release within one frame are both handled.
    if (m_isDown && Input::GetMouseButtonUp(0)) {
        // A press at 10.0 s released at 10.25 s is a click; released at 10.5 s it is not, and just
        // the up event follows.
        if (Time::realtimeSinceStartup() - m_touchTimeDelta < kClickSeconds && FirstUnderPointerIsMine())
            m_onClick.Invoke();
        m_isDown = false;
        m_onUp.Invoke();
    }
}

void SpriteTouchScale::Bind(ClassBinder<SpriteTouchScale>& c) {
    c.field("scale", &SpriteTouchScale::scale)
        .field("during", &SpriteTouchScale::during)
        .field("baseScale", &SpriteTouchScale::baseScale)
        .operation("OnMouseDown", &SpriteTouchScale::OnMouseDown)
        .operation("OnMouseUp", &SpriteTouchScale::OnMouseUp);
}

void SpriteTouchScale::OnMouseDown() {
    // Growth starts from baseScale, not the current scale, so repeated presses don't add up: 1
    // with scale 0.1 gives 1.1.
    if (enabled()) ScaleTo(baseScale * (1 + scale));
}

void SpriteTouchScale::OnMouseUp() {
    if (enabled()) ScaleTo(baseScale);
}

void SpriteTouchScale::ScaleTo(Vec3 end) {
    m_tween.Kill();
    m_tween = tween::Scale(transform(), end, during);
}
