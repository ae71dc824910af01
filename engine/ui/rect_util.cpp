/*
 * Converts between screen pixels, world space and a rectangle's local space by casting a ray onto
 * the rectangle's plane. The containment test builds on the local conversion, which builds on the
 * world one, and a failure at any step passes up as an empty result or false.
 */
#include "engine/ui/rect_util.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

std::optional<Vec3> RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                             Vec2 screenPoint, const Camera* camera) {
    Vec3 origin{screenPoint.x, screenPoint.y, 0};
    Vec3 dir{0, 0, 1};
    if (camera) {
        origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
        dir = camera->transform().forward();
    }
    // Solves for the distance t at which origin + dir * t lies on the plane through the
    // rectangle's position. A negative t is accepted, so a plane behind the ray's origin still
    // gives a point.
    Vec3 normal = rect.forward();
    float denom = Vec3::Dot(dir, normal);
    if (std::fabs(denom) < 1e-6f) return std::nullopt;
    float t = Vec3::Dot(rect.position() - origin, normal) / denom;
    return origin + dir * t;
}

std::optional<Vec2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                             Vec2 screenPoint, const Camera* camera) {
    // A rectangle scaled to nothing (itself or through a parent) has no local points.
    const Vec3 scale = rect.lossyScale();
    if (scale.x == 0 || scale.y == 0) return std::nullopt;
    auto world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
    if (!world) return std::nullopt;
    return rect.InverseTransformPoint(*world).xy();
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint,
                                                        const Camera* camera) {
    auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    return local && rect.rect().Contains(*local);
}

Vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vec3 worldPoint) {
    return camera ? camera->WorldToScreenPoint(worldPoint).xy() : worldPoint.xy();
}

Vec2 RectTransformUtility::ScreenPointOf(const RectTransform& rect, Vec2 normalized) {
    Camera* camera = nullptr;
    if (auto canvas = rect.GetComponentInParent<Canvas>()) {
        // Brings the canvas up to date before its camera and the element's transform are read.
        // Without a canvas the main camera is used.
        canvas->UpdateCanvas();
        camera = canvas->eventCamera();
    } else {
        camera = Camera::main().get();
    }
    Rect r = rect.rect();
    // For a 100 by 40 rectangle with a centred pivot, (0, 0) becomes (-50, -20) and (0.5, 0.5)
    // becomes (0, 0). Values outside 0..1 give points outside the rectangle.
    Vec2 local = r.min() + r.size() * normalized;
    return WorldToScreenPoint(camera, rect.TransformPoint({local.x, local.y, 0}));
}

}  // namespace engine
