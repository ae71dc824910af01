// A step in which the player tilts the device to lean an object (a bottle, a bowl) to a designed
// angle. A tilt hint shows the way while the step runs; a press on the object (its sprite touch)
// finishes the step for the player by turning it there by itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"

class SpriteTouch;

class GravityLeanTool : public engine::Component {
public:
    // ---- designer fields ----
    float endEulerAngles = 0;  // degrees about z; below 0 leans right (clockwise)
    engine::Ref<engine::Transform> target;  // none: this object's transform
    bool enableSpriteTouchTrigger = true;
    engine::Event<> onFinished;

    // ---- state ----
    float _endEulerAngles = 0;  // the end angle in 0..360
    bool _enableRotate = false;     // the tilt step runs
    bool _isManualTrigger = false;  // the automatic turn runs

    // Shows the tilt hint and starts the tilt step.
    void begin();
    // Stops the tilt step and hides the hint.
    void end();
    // Ends the tilt step and turns the object to its end angle by itself.
    void manualTrigger();

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<GravityLeanTool>& c);

private:
    engine::Transform* Target();
    float Angle();
    // Turns the target about its own z axis; positive is counter-clockwise.
    void Turn(float degrees);
    void Finish();
    void TiltStep(float dt);
    void AutomaticStep(float dt);

    engine::Ref<SpriteTouch> m_touch;  // the one whose press is listened to
};
