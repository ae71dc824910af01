/*
 * Holds collision outlines as convex polygons plus an optional circle, and tests them against
 * points, rays and other shapes through Box2D. Corners are stored in their final coordinates, so
 * the Box2D calls here use the identity transform. A bounding box grows with each added piece and
 * lets Contains and Overlaps reject early. Triangulate is separate: it cuts a simple outline,
 * which may be concave, into triangles small enough for AddConvex.
 */
#include "engine/physics/shape2d.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

// The least half size of a box. AddConvex refuses corners that enclose no area, so a side of 0 is
// given a half extent of 1e-5.
constexpr float kMinHalfExtent = 1e-5f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

const b2Transform& Identity() {
    static const b2Transform xf = [] {
        b2Transform t;
        t.SetIdentity();
        return t;
    }();
    return xf;
}

// Twice the signed area of triangle abc, positive when it runs counterclockwise: (0,0), (1,0),
// (0,1) gives 1. The work is in double because the differences can be tiny.
double Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// The shoelace sum: positive for counterclockwise outlines, negative for clockwise ones. AddConvex
// and Triangulate use the sign to fix the winding.
double SignedArea(const std::vector<Vec2>& p) {
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice * 0.5;
}

// Expects a, b, c counterclockwise. A point on an edge counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// The tolerance grows with the squared edge lengths, so the answer does not depend on the
// outline's scale. Two edges of length 1 allow a cross product up to 2e-12.
bool Collinear(Vec2 a, Vec2 b, Vec2 c) {
    double scale = static_cast<double>((b - a).SqrLength()) + (c - b).SqrLength();
    return std::fabs(Cross(a, b, c)) <= 1e-12 * scale;
}

// Drops corners within 1e-7 of the last one kept (the limit is squared), then trailing corners
// that close the path back onto its start.
std::vector<Vec2> WithoutRepeats(std::vector<Vec2> path) {
    std::vector<Vec2> out;
    out.reserve(path.size());
    for (Vec2 p : path)
        if (out.empty() || (p - out.back()).SqrLength() > 1e-14f) out.push_back(p);
    while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= 1e-14f) out.pop_back();
    return out;
}

}  // namespace

Shape2D Shape2D::Box(Vec2 center, Vec2 size, float angleDegrees) {
    // The sign of the size is ignored. A size of (2, 4) gives half extents 1 and 2 along the
    // turned axes ux and uy.
    float hx = std::max(std::fabs(size.x) * 0.5f, kMinHalfExtent);
    float hy = std::max(std::fabs(size.y) * 0.5f, kMinHalfExtent);
    float a = angleDegrees * kDeg2Rad;
    Vec2 ux{std::cos(a), std::sin(a)};
    Vec2 uy{-ux.y, ux.x};
    Vec2 corners[4] = {center - ux * hx - uy * hy, center + ux * hx - uy * hy, center + ux * hx + uy * hy,
                       center - ux * hx + uy * hy};
    Shape2D s;
    s.AddConvex(corners, 4);
    return s;
}

Shape2D Shape2D::Circle(Vec2 center, float radius) {
    Shape2D s;
    s.SetCircle(center, std::max(radius, 0.0f));
    return s;
}

void Shape2D::Grow(const b2AABB& box) {
    // Runs after the new polygon is stored, so a count of 1 means it is the first piece and m_aabb
    // holds nothing to combine with.
    if (m_polygons.size() + (m_circle ? 1 : 0) == 1) m_aabb = box;
    else m_aabb.Combine(box);
}

// The corners must already be convex, as that is not checked; either winding is accepted. The
// polygon is stored only after all checks pass, so a refusal leaves the shape unchanged.
bool Shape2D::AddConvex(const Vec2* corners, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    std::vector<Vec2> v(corners, corners + count);
    double area = SignedArea(v);
    if (!(std::fabs(area) > 0)) return false;  // also refuses NaN corners
    if (area < 0) std::reverse(v.begin(), v.end());

    b2PolygonShape poly;
    poly.m_radius = 0;  // exact outline, no skin
    poly.m_count = count;
    b2Vec2 sum(0, 0);
    for (int i = 0; i < count; ++i) {
        poly.m_vertices[i] = ToB2(v[i]);
        sum += poly.m_vertices[i];
    }
    for (int i = 0; i < count; ++i) {
        b2Vec2 edge = poly.m_vertices[(i + 1) % count] - poly.m_vertices[i];
        if (edge.LengthSquared() <= 0) return false;
        // With counterclockwise corners this points outwards: a bottom edge (1, 0) gives (0, -1).
        // Reversing clockwise input above is what makes it hold.
        poly.m_normals[i] = b2Cross(edge, 1.0f);
        poly.m_normals[i].Normalize();
    }
    poly.m_centroid = (1.0f / static_cast<float>(count)) * sum;

    b2AABB box;
    poly.ComputeAABB(&box, Identity(), 0);
    m_polygons.push_back(poly);
    Grow(box);
    return true;
}

void Shape2D::SetCircle(Vec2 center, float radius) {
    b2CircleShape c;
    c.m_p = ToB2(center);
    c.m_radius = radius;
    m_circle = c;
    b2AABB box;
    c.ComputeAABB(&box, Identity(), 0);
    if (m_polygons.empty()) m_aabb = box;
    else m_aabb.Combine(box);
}

bool Shape2D::Contains(Vec2 point) const {
    b2Vec2 p = ToB2(point);
    if (p.x < m_aabb.lowerBound.x || p.y < m_aabb.lowerBound.y || p.x > m_aabb.upperBound.x ||
        p.y > m_aabb.upperBound.y)
        return false;
    for (const auto& poly : m_polygons)
        if (poly.TestPoint(Identity(), p)) return true;
    return m_circle && m_circle->TestPoint(Identity(), p);
}

// Compares the bounding boxes first, then each piece of one shape with each piece of the other,
// stopping at the first overlap.
bool Shape2D::Overlaps(const Shape2D& other) const {
    if (empty() || other.empty() || !b2TestOverlap(m_aabb, other.m_aabb)) return false;
    auto test = [&](const b2Shape& a) {
        for (const auto& b : other.m_polygons)
            if (b2TestOverlap(&a, 0, &b, 0, Identity(), Identity())) return true;
        return other.m_circle && b2TestOverlap(&a, 0, &*other.m_circle, 0, Identity(), Identity());
    };
    for (const auto& a : m_polygons)
        if (test(a)) return true;
    return m_circle && test(*m_circle);
}

// Keeps the smallest fraction over all pieces, measured along p1 to p2. A ray starting inside a
// piece gets no hit from that piece, so callers test Contains first.
std::optional<ShapeRayHit> Shape2D::RayCast(Vec2 p1, Vec2 p2) const {
    b2RayCastInput input;
    input.p1 = ToB2(p1);
    input.p2 = ToB2(p2);
    input.maxFraction = 1;
    std::optional<ShapeRayHit> best;
    auto cast = [&](const b2Shape& s) {
        b2RayCastOutput out;
        if (s.RayCast(&out, input, Identity(), 0) && (!best || out.fraction < best->fraction))
            best = ShapeRayHit{out.fraction, FromB2(out.normal)};
    };
    for (const auto& poly : m_polygons) cast(poly);
    if (m_circle) cast(*m_circle);
    return best;
}

// Cuts off ears, meaning convex corners whose triangle holds no other corner, until three corners
// remain. The square (0,0), (1,0), (1,1), (0,1) first loses the ear at (0,0), and the other three
// form the second triangle. complete stays false on every early return.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> path, bool* complete) {
    std::vector<std::array<Vec2, 3>> out;
    if (complete) *complete = false;
    std::vector<Vec2> p = WithoutRepeats(std::move(path));
    if (p.size() < 3) return out;
    double area = SignedArea(p);
    if (!(std::fabs(area) > 0)) return out;
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<size_t> ring(p.size());
    std::iota(ring.begin(), ring.end(), size_t{0});
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            size_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Vec2 a = p[ia], b = p[ib], c = p[ic];
            // A corner on a straight line adds no area, so it goes without a triangle.
            if (Collinear(a, b, c)) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (Cross(a, b, c) < 0) continue;  // reflex corner
            // Corners are compared by index, so the ear's own three are left out. One lying on the
            // ear's edge still blocks it.
            bool blocked = std::any_of(ring.begin(), ring.end(), [&](size_t j) {
                return j != ia && j != ib && j != ic && InTriangle(p[j], a, b, c);
            });
            if (blocked) continue;
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) return out;  // crosses itself: keep what was found
    }
    if (!Collinear(p[ring[0]], p[ring[1]], p[ring[2]])) out.push_back({p[ring[0]], p[ring[1]], p[ring[2]]});
    if (complete) *complete = true;
    return out;
}

}  // namespace engine
