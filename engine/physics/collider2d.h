// 2D colliders: boxes, circles and polygons that follow their object's transform (there are no
// dynamics). The world shape comes from the object's world position, its world z angle and its
// lossy scale: a box on a turned or unevenly scaled object is a turned box, a circle takes the
// larger of the x and y scales. A collider is hit by queries and takes part in trigger contacts
// only while it is enabled on an active object; a collider scaled to zero is never hit.
//
// Designer fields: "isTrigger", "offset" (all), "size" (box), "radius" (circle), "points" or
// "paths" (polygon: one outline, or several outlines whose union is the shape).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math.h"
#include "engine/physics/shape2d.h"

namespace engine {

class PhysicsWorld2D;
template <class T>
class ClassBinder;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger) { m_isTrigger = trigger; }
    Vec2 offset() const { return m_offset; }
    void SetOffset(Vec2 offset);
    int layer() const;

    // World box around the shape (z: the object's world z, no depth extent).
    Bounds bounds() const;
    // Whether the collider, enabled on an active object, contains the world point.
    bool OverlapPoint(Vec2 point) const;

    // The world shape as the transform now places it.
    Shape2D BuildWorldShape() const;

    static void Bind(ClassBinder<Collider2D>& c);

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider2D() = default;
    // The shape in the object's local plane (before scale, turn and position), offset included;
    // `place` maps a local point to the world.
    struct Placement {
        Vec2 position;
        Vec2 right, up;  // world images of the local x and y unit steps (scale included)
        Vec2 scale;      // lossy scale
        Vec2 operator()(Vec2 local) const { return position + right * local.x + up * local.y; }
    };
    virtual void BuildShape(const Placement& place, Shape2D& out) const = 0;
    // A designer value of the shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld2D;
    Placement CurrentPlacement() const;

    bool m_isTrigger = false;
    Vec2 m_offset;

    // Kept by the world while the collider is live.
    PhysicsWorld2D* m_world = nullptr;
    int m_proxy = -1;
    size_t m_liveIndex = 0;
    ObjectId m_syncedTransform;
    uint64_t m_syncedPose = 0;
    uint64_t m_shapeVersion = 1;
    uint64_t m_syncedShape = 0;
    float m_depth = 0;
    Shape2D m_shape;
};

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size() const { return m_size; }
    void SetSize(Vec2 size);
    static void Bind(ClassBinder<BoxCollider2D>& c);

private:
    void BuildShape(const Placement& place, Shape2D& out) const override;
    Vec2 m_size{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    static void Bind(ClassBinder<CircleCollider2D>& c);

private:
    void BuildShape(const Placement& place, Shape2D& out) const override;
    float m_radius = 0.5f;
};

// A polygon of one or several outlines (paths), each a simple polygon in either winding; a new
// one is the unit square. Concave outlines are split into triangles.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();

    int pathCount() const { return static_cast<int>(m_paths.size()); }
    void SetPathCount(int count);
    const std::vector<Vec2>& GetPath(int index) const;
    void SetPath(int index, std::vector<Vec2> points);
    // The first outline; setting it makes it the only one.
    const std::vector<Vec2>& points() const { return GetPath(0); }
    void SetPoints(const std::vector<Vec2>& points);
    const std::vector<std::vector<Vec2>>& paths() const { return m_paths; }
    void SetPaths(const std::vector<std::vector<Vec2>>& paths);

    static void Bind(ClassBinder<PolygonCollider2D>& c);

private:
    void BuildShape(const Placement& place, Shape2D& out) const override;
    void Retriangulate();

    std::vector<std::vector<Vec2>> m_paths;
    std::vector<std::array<Vec2, 3>> m_triangles;  // local, offset not applied
};

}  // namespace engine
