// The scene touch router: world sprites (objects with 2D colliders outside the UI canvas) answer
// to touches without the UI's pointer events. Each frame it polls the pointer, finds the collider
// under it and reports the touch as the by-name messages "OnDown", "OnMove", "OnUp", "OnClick" and
// "OnClickNone", each with the touch record, to the touched objects or to one fixed receiver.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"

class SpriteLayerInputManager : public engine::Component {
public:
    // One touch from press to release, in world points. Receivers take it as a
    // `std::shared_ptr<TouchEvent>` and may keep it: each press starts a new one.
    struct TouchEvent {
        engine::Vec3 pressPosition;
        engine::Vec3 position;
        engine::Vec3 detal;  // movement since the previous frame
        engine::Ref<engine::GameObject> pressObject;
        engine::Ref<engine::GameObject> pointerOnObject;
    };
    using TouchEventPtr = std::shared_ptr<TouchEvent>;

    TouchEventPtr m_event;
    bool m_isTouchDown = false;
    float m_touchTimeDelta = 0;  // real time of the press
    engine::Ref<engine::Collider2D> m_touchTarget;
    bool isCheckOnUGUI = true;
    bool isCheckMoveOnUGUI = true;
    int layerMask = -1;
    engine::Ref<engine::Camera> raycastCamera;
    engine::Ref<engine::GameObject> messageReceiver;
    float clickDelta = 0.5f;
    float clickMoveValid = 10000;
    float clickNoneMoveValid = 10000;

    void Start() override;
    void Update() override;
    static void Bind(engine::ClassBinder<SpriteLayerInputManager>& c);

private:
    void Press(engine::Vec3 world);
    void Move(engine::Vec3 world);
    void Release(engine::Vec3 world);
    engine::Ref<engine::GameObject> QueryAt(engine::Vec3 world);
    void Send(const char* message) const;
    bool WithinClickTime() const;
};
