// Touches on one world sprite: `SpriteTouch` raises designer-wired events when its own collider is
// pressed, clicked and released; `SpriteTouchScale` grows the sprite while it is pressed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/math.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tween.h"

class SpriteTouch : public engine::Component {
public:
    int layerMask = 0;  // the designer picks the layers
    bool checkOnUGUI = true;
    engine::Ref<engine::Collider2D> m_col;
    bool m_isDown = false;
    float m_touchTimeDelta = 0;  // real time of the press
    engine::Event<> m_onClick;
    engine::Event<> m_onDown;
    engine::Event<> m_onUp;

    engine::Event<>& onClick() { return m_onClick; }
    engine::Event<>& onDown() { return m_onDown; }
    engine::Event<>& onUp() { return m_onUp; }
    // The enabled state of the object's collider (false without one).
    bool touchEnable() const;
    void SetTouchEnable(bool enable);

    void Awake() override;
    void Update() override;
    static void Bind(engine::ClassBinder<SpriteTouch>& c);

private:
    bool FirstUnderPointerIsMine() const;
};

class SpriteTouchScale : public engine::Component {
public:
    float scale = 0.1f;  // growth while pressed, as a share of the base scale
    float during = 0.15f;
    engine::Vec3 baseScale{1, 1, 1};

    // The engine's press and release of this object's collider.
    void OnMouseDown();
    void OnMouseUp();
    static void Bind(engine::ClassBinder<SpriteTouchScale>& c);

private:
    void ScaleTo(engine::Vec3 end);
    engine::Tween m_tween;
};
