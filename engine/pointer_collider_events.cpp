/*
 * Each input step, a press looks up the object under the pointer through the main camera, and
 * m_pressed keeps it until the release, which does no lookup of its own.
 */
#include "engine/pointer_collider_events.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

namespace engine {

Ref<GameObject> PointerColliderEvents::ObjectAt(Vec2 screenPoint) {
    Ref<Camera> camera = Camera::main();
    if (!camera) return {};
    const Vec3 world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    const int mask = camera->cullingMask & Physics2D::kDefaultRaycastLayers;
    // The mask can only narrow the default raycast layers. The pointer's z of 0 has no effect
    // here, as the query takes x and y alone.
    std::vector<Ref<Collider2D>> hits = Physics2D::OverlapPointAll(world.xy(), mask);
    auto nearest = std::min_element(hits.begin(), hits.end(), [](const Ref<Collider2D>& a, const Ref<Collider2D>& b) {
        return a->transform().position().z < b->transform().position().z;
    });
    return nearest == hits.end() ? Ref<GameObject>{} : Ref<GameObject>(&(*nearest)->gameObject());
}

void PointerColliderEvents::OnInput(Engine&) {
    if (Input::GetMouseButtonDown(0)) {
        // A press over nothing stores none, so the release that follows sends nothing.
        m_pressed = ObjectAt(Input::mousePosition().xy());
        if (m_pressed) m_pressed->SendMessage("OnMouseDown", {}, false);
    }
    if (Input::GetMouseButtonUp(0) && m_pressed) {
        // The member is emptied first, so no press is still recorded while receivers run.
        Ref<GameObject> pressed = m_pressed;
        m_pressed = {};
        if (pressed) pressed->SendMessage("OnMouseUp", {}, false);
    }
}

}  // namespace engine
