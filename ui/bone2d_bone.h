// Bone helpers of animated characters: a bone that copies another transform's rotation or scale,
// and a chain solver (inverse kinematics) that turns the bones from its own down to `endTransform`
// so that the end reaches `targetIK`, each joint kept within its bend arc.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"

namespace Bone2D {

class Bone : public engine::Component {
public:
    engine::Ref<engine::Transform> inheritRotation;
    engine::Ref<engine::Transform> inheritScale;

    void LateUpdate() override;
    static void Bind(engine::ClassBinder<Bone>& c);
};

class BoneIK : public engine::Component {
public:
    engine::Ref<engine::Transform> rootBone;  // none: the root of the hierarchy
    int iterations = 10;
    float damping = 1;
    engine::Ref<engine::Transform> targetIK;
    engine::Ref<engine::Transform> endTransform;
    bool bendPositive = true;
    float m_angleMin = 0, m_angleMax = 0;  // set when the solver starts

    // Angle x (degrees) brought into the arc from `from` up to `to` (through 360 when from > to):
    // unchanged inside it, else the nearer end as the solver measures it.
    static float ClampBendArc(float x, float from, float to);

    void Start() override;
    void LateUpdate() override;
    static void Bind(engine::ClassBinder<BoneIK>& c);

private:
    void Solve();
    void RotateTowardsTarget(engine::Transform& t, bool limited);
};

// The local pose that `other` would have as a child of `parent` (none: the world), from world
// poses; scale ignores skew.
struct LocalPose {
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 scale;
};
LocalPose PoseIn(const engine::Transform* parent, const engine::Transform& other);

}  // namespace Bone2D
