// Screen, world and rectangle conversions for UI elements. Screen points are pixels of the
// camera's target (origin bottom-left, y up). A missing camera maps screen pixels straight to world
// x and y.
#pragma once

#include <optional>

#include "engine/core/transform.h"
#include "engine/math.h"

namespace engine {

class Camera;

class RectTransformUtility {
public:
    // Where the camera's ray through a screen point meets the rectangle's plane; nothing when the
    // plane is seen edge-on.
    static std::optional<Vec3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                                  const Camera* camera);
    // The same point in the rectangle's local space (relative to its pivot).
    static std::optional<Vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                                  const Camera* camera);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera);
    static Vec2 WorldToScreenPoint(const Camera* camera, Vec3 worldPoint);

    // The screen point of a spot of an element: (0.5, 0.5) its centre, (0, 0) its bottom-left.
    // Seen through its canvas's camera; for tests and the autoplay bot to aim taps and drags.
    static Vec2 ScreenPointOf(const RectTransform& rect, Vec2 normalized = {0.5f, 0.5f});
};

}  // namespace engine
