/*
 * Turns an object about its z axis to a set angle, either by device tilt or by itself. begin
 * starts the tilt step, and manualTrigger ends it and hands over to the automatic turn; Update
 * advances whichever flag is set. Both ways close through Finish, which hides the hint before it
 * raises onFinished.
 */
#include "tools/gravity_lean_tool.h"

#include <algorithm>
#include <cmath>

#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/input/input.h"
#include "tools/sprite_touch.h"
#include "ui/game_indicatior.h"

using namespace engine;

namespace {
constexpr float kTiltThreshold = 0.1f;  // g
constexpr float kTiltSpeed = 80;        // degrees a second
constexpr float kAutomaticSpeed = 300;
constexpr float kTiltReach = 1;  // degrees from the end that count as there
constexpr float kAutomaticReach = 2;

float Between(float a, float b) { return std::fabs(DeltaAngle(a, b)); }
}  // namespace

void GravityLeanTool::Bind(ClassBinder<GravityLeanTool>& c) {
    c.field("endEulerAngles", &GravityLeanTool::endEulerAngles)
        .field("target", &GravityLeanTool::target)
        .field("enableSpriteTouchTrigger", &GravityLeanTool::enableSpriteTouchTrigger)
        .field("onFinished", &GravityLeanTool::onFinished)
        .operation("begin", &GravityLeanTool::begin)
        .operation("end", &GravityLeanTool::end)
        .operation("manualTrigger", &GravityLeanTool::manualTrigger);
}

// Falls back to the object's own transform when no target is set or the target is gone, which is
// why callers use the result unchecked.
Transform* GravityLeanTool::Target() {
    if (!target) target = Ref<Transform>(&transform());
    return target.get();
}

float GravityLeanTool::Angle() { return Target()->localEulerAngles().z; }

void GravityLeanTool::Start() {
    Target();
    _endEulerAngles = Repeat360(endEulerAngles);
}

void GravityLeanTool::begin() {
    // Worked out again here so that begin also holds before Start or after a change of the field:
    // -30 becomes 330.
    _endEulerAngles = Repeat360(endEulerAngles);
    Messenger::DispatchEvent(GameIndicatior::EVENT_SHOW_LEAN, transform().position(), endEulerAngles < 0);
    _enableRotate = true;
    if (!enableSpriteTouchTrigger) return;
    m_touch = GetComponent<SpriteTouch>();
    if (SpriteTouch* touch = m_touch.get()) {
        touch->onDown().RemoveListener(this, &GravityLeanTool::manualTrigger);  // once, however often begun
        touch->onDown().AddListener(this, &GravityLeanTool::manualTrigger);
        touch->SetEnabled(true);
    }
}

void GravityLeanTool::end() {
    if (enableSpriteTouchTrigger)
        if (SpriteTouch* touch = m_touch.get()) touch->onDown().RemoveListener(this, &GravityLeanTool::manualTrigger);
    _enableRotate = false;
    Messenger::DispatchEvent(GameIndicatior::EVENT_HIDE_LEAN);
}

void GravityLeanTool::manualTrigger() {
    // Ending first takes the press listener off, so a second press does not start the turn again.
    end();
    _endEulerAngles = Repeat360(endEulerAngles);
    _isManualTrigger = true;
}

void GravityLeanTool::Turn(float degrees) {
    if (degrees != 0) Target()->Rotate({0, 0, degrees}, Space::Self);
}

void GravityLeanTool::Finish() {
    end();
    onFinished.Invoke();
}

void GravityLeanTool::Update() {
    const float dt = Time::deltaTime();
    if (_enableRotate) TiltStep(dt);
    if (_isManualTrigger) AutomaticStep(dt);
}

// The player's tilt turns the object toward its end angle, never past it.
void GravityLeanTool::TiltStep(float dt) {
    // The sign of endEulerAngles picks the one direction that tilt can turn. With an end of -30
    // (330) and the object at 0, Repeat360(0 - 330) leaves 30 degrees; a frame of 0.02 s turns it
    // by -1.6.
    const float a = Input::acceleration().x;
    const float angle = Angle();
    if (a > kTiltThreshold && endEulerAngles < 0)
        Turn(-std::min(kTiltSpeed * dt, Repeat360(angle - _endEulerAngles)));
    else if (a < -kTiltThreshold && endEulerAngles > 0)
        Turn(std::min(kTiltSpeed * dt, Repeat360(_endEulerAngles - angle)));
    // Checked even in frames without tilt. The object stays where it is, up to a degree short,
    // whereas the automatic turn sets the exact angle.
    if (Between(Angle(), _endEulerAngles) < kTiltReach) Finish();
}

// The short way round, each step at most what is left, so the turn ends on the angle instead of
// swinging about it.
void GravityLeanTool::AutomaticStep(float dt) {
    // From 10 to 330, d is 320, so the turn goes clockwise with 40 degrees left, 6 of them in a
    // frame of 0.02 s. At exactly 180 it also goes clockwise.
    const float d = Repeat360(_endEulerAngles - Angle());
    const bool counterClockwise = d > 0 && d < 180;
    const float left = counterClockwise ? d : (d == 0 ? 0 : 360 - d);
    Turn((counterClockwise ? 1 : -1) * std::min(kAutomaticSpeed * dt, left));
    if (Between(Angle(), _endEulerAngles) >= kAutomaticReach) return;
    Transform& t = *Target();
    const Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, _endEulerAngles});
    // Cleared before Finish, so that an onFinished handler may call manualTrigger without its
    // request being lost.
    _isManualTrigger = false;
    Finish();
}
