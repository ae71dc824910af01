/*
 * Bone transforms are set in LateUpdate, either by copying a world rotation or scale or by cyclic
 * coordinate descent towards a target. The solver runs Solve `iterations` times; each pass turns
 * one joint after another through RotateTowardsTarget, which reads the world positions afresh and
 * so builds on the turns before it. The arc limits are taken from `bendPositive` in Start and not
 * recomputed later.
 */
#include "ui/bone2d_bone.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/bind.h"

using namespace engine;

namespace Bone2D {

namespace {

Vec3 Divide(Vec3 a, Vec3 b) {
    // A zero divisor leaves the component undivided, which avoids an infinite scale.
    auto d = [](float x, float y) { return y != 0 ? x / y : x; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

// Unsigned angle between two 2D vectors, degrees; 0 when either is zero.
float UnsignedAngle(Vec2 a, Vec2 b) {
    float la = a.Length(), lb = b.Length();
    if (la < 1e-12f || lb < 1e-12f) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(std::clamp(Vec2::Dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

}  // namespace

LocalPose PoseIn(const Transform* parent, const Transform& other) {
    if (!parent) return {other.position(), other.rotation(), other.lossyScale()};
    return {parent->InverseTransformPoint(other.position()), parent->rotation().Inverse() * other.rotation(),
            Divide(other.lossyScale(), parent->lossyScale())};
}

// ---- Bone ----

void Bone::Bind(ClassBinder<Bone>& c) {
    c.field("inheritRotation", &Bone::inheritRotation).field("inheritScale", &Bone::inheritScale);
}

void Bone::LateUpdate() {
    if (inheritRotation) transform().SetRotation(inheritRotation->rotation());
    if (inheritScale) {
        // Its world scale becomes the one it would have with the other's local scale under the
        // other's parent.
        Vec3 world = inheritScale->lossyScale();
        Transform* parent = transform().parent();
        transform().SetLocalScale(parent ? Divide(world, parent->lossyScale()) : world);
    }
}

// ---- BoneIK ----

void BoneIK::Bind(ClassBinder<BoneIK>& c) {
    c.field("rootBone", &BoneIK::rootBone)
        .field("iterations", &BoneIK::iterations)
        .field("damping", &BoneIK::damping)
        .field("targetIK", &BoneIK::targetIK)
        .field("endTransform", &BoneIK::endTransform)
        .field("bendPositive", &BoneIK::bendPositive);
}

void BoneIK::Start() {
    if (!rootBone) rootBone = &transform().root();
    m_angleMin = bendPositive ? 0.0f : 180.0f;
    m_angleMax = bendPositive ? 180.0f : 360.0f;
}

void BoneIK::LateUpdate() {
    if (!targetIK || !endTransform) return;
    for (int i = 0; i < iterations; ++i) Solve();
}

void BoneIK::Solve() {
    // Goes from the joint nearest the end up to this bone, which is turned last and without the
    // arc limit. `endTransform` must lie below this bone, or the walk carries on to the top of the
    // hierarchy.
    for (Transform* t = endTransform->parent(); t; t = t->parent()) {
        bool own = t == &transform();
        RotateTowardsTarget(*t, !own);
        if (own) break;
    }
}

void BoneIK::RotateTowardsTarget(Transform& t, bool limited) {
    const Transform& root = rootBone ? *rootBone : transform().root();
    Vec3 at = root.InverseTransformPoint(t.position());
    Vec2 e = (root.InverseTransformPoint(endTransform->position()) - at).xy();
    Vec2 g = (root.InverseTransformPoint(targetIK->position()) - at).xy();
    float a = UnsignedAngle(e, g);
    // A target counterclockwise of the end makes the angle negative, and the subtraction below
    // then adds it: e = (1, 0), g = (0, 1) gives a = -90 and a turn of +90. A root mirrored in x
    // reverses the sense.
    if (e.x * g.y - e.y * g.x > 0) a = -a;
    a *= root.localScale().x < 0 ? -1.0f : 1.0f;
    a *= damping;
    float parentAngle = t.parent() ? t.parent()->eulerAngles().z : 0.0f;
    Vec3 world = t.eulerAngles();
    float local = world.z - a - parentAngle;
    local = limited ? ClampBendArc(local, m_angleMin, m_angleMax) : Repeat360(local);
    t.SetEulerAngles({world.x, world.y, parentAngle + local});
}

float BoneIK::ClampBendArc(float x, float from, float to) {
    x = Repeat360(x);
    bool inside = from <= to ? (x >= from && x <= to) : (x >= from || x <= to);
    if (inside) return x;
    // Distances are also measured across the 360 wrap. For the arc 0 to 180, x = 200 has d2 = 20
    // and d4 = 160, giving 180; x = 300 has d2 = 120 and d4 = 60, giving 0.
    float d1 = std::fabs(x - from), d2 = std::fabs(x - to), d3 = std::fabs(x + 360 - to),
          d4 = std::fabs(x - from - 360);
    if (d1 < d2 && d1 < d3) return from;
    if (d4 >= d2) return to;
    return d4 < d3 ? from : to;
}

}  // namespace Bone2D
