// 2D physics queries on the current engine's colliders. Every query takes a layer mask (every
// layer but "Ignore Raycast" unless told otherwise; -1 is every layer) and a range of the
// collider objects' world z (unlimited unless told otherwise). Trigger colliders are hit like
// the others; disabled colliders and colliders on inactive objects never are.
//
// Order: overlap results in hierarchy order (depth-first from the top-level objects, an object
// before its children, an object's colliders in component order); ray hits nearest first, ties
// in hierarchy order. The single-result forms return the first of that order, or none.
#pragma once

#include <limits>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Physics2D {
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static Ref<Collider2D> OverlapPoint(Vec2 point, int layerMask = kDefaultRaycastLayers,
                                        float minDepth = -kInfinity, float maxDepth = kInfinity);
    static std::vector<Ref<Collider2D>> OverlapPointAll(Vec2 point, int layerMask = kDefaultRaycastLayers,
                                                        float minDepth = -kInfinity, float maxDepth = kInfinity);

    static Ref<Collider2D> OverlapCircle(Vec2 center, float radius, int layerMask = kDefaultRaycastLayers,
                                         float minDepth = -kInfinity, float maxDepth = kInfinity);
    static std::vector<Ref<Collider2D>> OverlapCircleAll(Vec2 center, float radius,
                                                         int layerMask = kDefaultRaycastLayers,
                                                         float minDepth = -kInfinity, float maxDepth = kInfinity);

    // A box of full size `size` about `center`, turned by `angle` degrees.
    static Ref<Collider2D> OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask = kDefaultRaycastLayers,
                                      float minDepth = -kInfinity, float maxDepth = kInfinity);
    static std::vector<Ref<Collider2D>> OverlapBoxAll(Vec2 center, Vec2 size, float angle,
                                                      int layerMask = kDefaultRaycastLayers,
                                                      float minDepth = -kInfinity, float maxDepth = kInfinity);

    // A ray from `origin` along `direction` for `distance` world units. A collider that contains
    // the origin is hit there (distance 0, normal against the direction); a zero or tiny distance
    // or direction makes the ray a point test at the origin. Rays reach at most 100,000 units.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                int layerMask = kDefaultRaycastLayers, float minDepth = -kInfinity,
                                float maxDepth = kInfinity);
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                                int layerMask = kDefaultRaycastLayers,
                                                float minDepth = -kInfinity, float maxDepth = kInfinity);

    // The current engine's physics (none, with an error logged, when it has none).
    static PhysicsWorld2D* World();
};

}  // namespace engine
