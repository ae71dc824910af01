// World-space 2D geometry of one collider or one query: convex pieces and at most one circle,
// tested exactly with the shape library's overlap, point and ray routines.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace engine {

// Where a ray met a shape: the share of the segment travelled and the surface normal there.
struct ShapeRayHit {
    float fraction = 0;
    Vec2 normal;
};

class Shape2D {
public:
    Shape2D() = default;

    // A box turned by `angleDegrees` about its centre; half extents below a tiny size are raised
    // to it, so a zero-sized query box still finds what lies under its centre.
    static Shape2D Box(Vec2 center, Vec2 size, float angleDegrees);
    static Shape2D Circle(Vec2 center, float radius);
    // Adds one convex piece given by its corners in either winding; degenerate pieces (fewer
    // than three corners, no area, more corners than a piece may have) are skipped.
    bool AddConvex(const Vec2* corners, int count);
    void SetCircle(Vec2 center, float radius);

    // No geometry: never contains, overlaps or is hit by anything.
    bool empty() const { return m_polygons.empty() && !m_circle; }
    const b2AABB& aabb() const { return m_aabb; }

    bool Contains(Vec2 point) const;
    bool Overlaps(const Shape2D& other) const;
    // The nearest crossing of the segment from p1 to p2 entering the shape from outside.
    std::optional<ShapeRayHit> RayCast(Vec2 p1, Vec2 p2) const;

private:
    void Grow(const b2AABB& box);

    std::vector<b2PolygonShape> m_polygons;
    std::optional<b2CircleShape> m_circle;
    b2AABB m_aabb{};
};

// Splits a simple polygon (either winding, no self-crossing) into triangles, each listed
// counter-clockwise. Repeated and collinear corners are dropped. A path that cannot be split
// cleanly (it crosses itself, or has no area) yields the triangles found before the fault, and
// `complete` (when given) reads false.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> path, bool* complete = nullptr);

}  // namespace engine
