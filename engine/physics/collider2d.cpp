/*
 * Builds the world shapes of colliders and keeps the physics world informed about them. Enabling a
 * collider enters it in the world; disabling or destroying it takes it out. Changes to a shape's
 * settings end in ShapeChanged, which counts them and alerts the world, if there is one.
 * BuildShape then maps local points through a Placement taken from the transform, leaving the
 * shape empty when it is too small to hit.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

constexpr float kMinExtent = 1e-6f;

// Lets GetPath return a reference even for an index out of range; the static lives on after the
// call.
const std::vector<Vec2>& NoPath() {
    static const std::vector<Vec2> none;
    return none;
}

}  // namespace

// ---- Collider2D ----

Collider2D::~Collider2D() {
    // Covers a collider destroyed while still entered, so that the world is not left holding an
    // object that is gone.
    if (m_world) m_world->Remove(*this);
}

void Collider2D::OnEnable() {
    // Without a PhysicsWorld2D system the collider stays outside any world, and OverlapPoint
    // answers false.
    if (auto* world = Engine::Current().GetSystem<PhysicsWorld2D>()) world->Add(*this);
}

void Collider2D::OnDisable() {
    if (m_world) m_world->Remove(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
    m_offset = offset;
    ShapeChanged();
}

int Collider2D::layer() const { return gameObject().layer(); }

void Collider2D::ShapeChanged() {
    // Counted even outside a world, so a change made while disabled is still recorded.
    ++m_shapeVersion;
    if (m_world) m_world->MarkShapesChanged();
}

Collider2D::Placement Collider2D::CurrentPlacement() const {
    const Transform& t = transform();
    Placement p;
    Vec3 pos = t.position();
    Vec3 scale = t.lossyScale();
    float angle = t.eulerAngles().z * kDeg2Rad;
    Vec2 ux{std::cos(angle), std::sin(angle)};
    // `ux` turned a quarter counter-clockwise. Only the z angle is used, so tilts about x or y do
    // not reach the shape by way of the angle.
    Vec2 uy{-ux.y, ux.x};
    p.position = pos.xy();
    p.scale = scale.xy();
    // Scaling before turning: at 90 degrees and scale (2, 1), the local point (1, 0) lands 2 units
    // above the object. A negative scale mirrors the shape.
    p.right = ux * scale.x;
    p.up = uy * scale.y;
    return p;
}

// Builds afresh without reading or changing the cached `m_shape`, so it also works for a disabled
// collider.
Shape2D Collider2D::BuildWorldShape() const {
    Shape2D shape;
    BuildShape(CurrentPlacement(), shape);
    return shape;
}

Bounds Collider2D::bounds() const {
    Vec3 pos = transform().position();
    Shape2D shape = BuildWorldShape();
    // An empty shape has no box to report, so the object's own position is used, without the
    // offset.
    if (shape.empty()) return {pos, {}};
    const b2AABB& box = shape.aabb();
    Vec3 mn{box.lowerBound.x, box.lowerBound.y, pos.z};
    Vec3 mx{box.upperBound.x, box.upperBound.y, pos.z};
    return Bounds::MinMax(mn, mx);
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    if (IsDestroyed() || !m_world) return false;  // only live colliders are in a world
    // Brings the world's cached shape of this collider up to date; the collider itself is unchanged.
    m_world->SyncOne(const_cast<Collider2D&>(*this));
    // Must come after SyncOne, or a moved object would be tested where it used to be.
    return m_shape.Contains(point);
}

void Collider2D::Bind(ClassBinder<Collider2D>& c) {
    // Binding the setter for `offset` rather than the field makes a written value pass through
    // ShapeChanged.
    c.property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger)
        .property("offset", &Collider2D::offset, &Collider2D::SetOffset);
}

// ---- BoxCollider2D ----

void BoxCollider2D::SetSize(Vec2 size) {
    m_size = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShape(const Placement& place, Shape2D& out) const {
    // Measured in world units after scaling; the absolute values let negative sizes and mirrored
    // scales through.
    if (std::fabs(m_size.x * place.scale.x) < kMinExtent || std::fabs(m_size.y * place.scale.y) < kMinExtent) return;
    Vec2 h = m_size * 0.5f;
    Vec2 o = offset();
    // The offset is added before placing, so it is scaled and turned with the object.
    Vec2 corners[4] = {place(o + Vec2{-h.x, -h.y}), place(o + Vec2{h.x, -h.y}), place(o + Vec2{h.x, h.y}),
                       place(o + Vec2{-h.x, h.y})};
    out.AddConvex(corners, 4);
}

void BoxCollider2D::Bind(ClassBinder<BoxCollider2D>& c) { c.property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize); }

// ---- CircleCollider2D ----

void CircleCollider2D::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShape(const Placement& place, Shape2D& out) const {
    // Radius 0.5 at scale (-3, 2) gives 1.5; the sign of the scale has no effect.
    float r = m_radius * std::max(std::fabs(place.scale.x), std::fabs(place.scale.y));
    // Written as a negation so that NaN is turned away too, along with zero and negative radii.
    if (!(r >= kMinExtent)) return;
    out.SetCircle(place(offset()), r);
}

void CircleCollider2D::Bind(ClassBinder<CircleCollider2D>& c) {
    c.property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
}

// ---- PolygonCollider2D ----

PolygonCollider2D::PolygonCollider2D() {
    m_paths = {{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
    Retriangulate();
}

void PolygonCollider2D::SetPathCount(int count) {
    // A negative count clears all paths; a larger one adds empty paths, which yield no triangles
    // until filled.
    m_paths.resize(static_cast<size_t>(std::max(count, 0)));
    Retriangulate();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return NoPath();
    return m_paths[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) {
        Log::Error("PolygonCollider2D of '" + name() + "': no path " + std::to_string(index));
        return;
    }
    // With one path, SetPath(3, ...) makes four, leaving paths 1 and 2 empty.
    if (index >= pathCount()) m_paths.resize(static_cast<size_t>(index) + 1);
    m_paths[static_cast<size_t>(index)] = std::move(points);
    Retriangulate();
}

void PolygonCollider2D::SetPoints(const std::vector<Vec2>& points) { SetPaths({points}); }

void PolygonCollider2D::SetPaths(const std::vector<std::vector<Vec2>>& paths) {
    m_paths = paths;
    Retriangulate();
}

// Must run after each change to `m_paths`, since BuildShape reads only the triangles. It also
// reports the change through ShapeChanged.
void PolygonCollider2D::Retriangulate() {
    m_triangles.clear();
    for (size_t i = 0; i < m_paths.size(); ++i) {
        bool complete = true;
        auto triangles = Triangulate(m_paths[i], &complete);
        // Paths with fewer than three points are passed over quietly, as they may simply not be
        // filled yet.
        if (!complete && m_paths[i].size() >= 3)
            Log::Warning("PolygonCollider2D: path " + std::to_string(i) +
                         " crosses itself or has no area; only part of it collides");
        // Triangles of all paths are added together, so an outline inside another does not cut a
        // hole.
        m_triangles.insert(m_triangles.end(), triangles.begin(), triangles.end());
    }
    ShapeChanged();
}

void PolygonCollider2D::BuildShape(const Placement& place, Shape2D& out) const {
    if (std::fabs(place.scale.x) < kMinExtent || std::fabs(place.scale.y) < kMinExtent) return;
    Vec2 o = offset();
    for (const auto& t : m_triangles) {
        // The offset is applied here and not stored in the triangles, so SetOffset needs no new
        // triangulation.
        Vec2 corners[3] = {place(t[0] + o), place(t[1] + o), place(t[2] + o)};
        out.AddConvex(corners, 3);
    }
}

void PolygonCollider2D::Bind(ClassBinder<PolygonCollider2D>& c) {
    // Both properties write the same paths, so whichever is set last replaces the other's
    // outlines.
    c.property("points", &PolygonCollider2D::points, &PolygonCollider2D::SetPoints)
        .property("paths", &PolygonCollider2D::paths, &PolygonCollider2D::SetPaths);
}

}  // namespace engine
