// Pointer presses on 2D colliders, as by-name messages to the collider's object (no receiver
// required), seen through the main camera:
//   "OnMouseDown"  in the frame the primary button goes down over a collider;
//   "OnMouseUp"    in the frame it comes up, to the object that heard "OnMouseDown", wherever the
//                  pointer is then (nothing when that object is gone).
// The collider under the pointer is the one nearest the camera (smallest world z of its object,
// ties in hierarchy order) among the layers the camera draws, "Ignore Raycast" excepted. The
// messages go out right after the input is read, before the updates.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

class PointerColliderEvents final : public System {
public:
    void OnInput(Engine& engine) override;

    // The object of the collider under a screen point, as the messages find it, or none.
    static Ref<GameObject> ObjectAt(Vec2 screenPoint);

private:
    Ref<GameObject> m_pressed;
};

}  // namespace engine
