// The engine's 2D physics: a broad phase over the live colliders (enabled, on active objects),
// kept in step with their transforms lazily, before each query; the overlap and ray queries; and
// the trigger contacts found at each fixed step.
//
// Result order. Overlap results, and ray hits at the same distance, come in hierarchy order:
// depth-first from the top-level objects (the active scene's in their order, then the persistent
// ones), an object before its children, and the colliders of one object in component order.
// Ray hits come nearest first. A single-result query returns the first of that order.
//
// Trigger messages. At every fixed step (after FixedUpdate) the world finds the overlapping pairs
// of live colliders of different objects of which at least one is a trigger, and sends the
// by-name messages (no receiver required) to the trigger's object, with the other collider as
// the argument, and to both objects when both are triggers:
//   "OnTriggerEnter2D"  the first step a pair overlaps;
//   "OnTriggerStay2D"   every later step while it still overlaps (not the step it entered);
//   "OnTriggerExit2D"   the first step it no longer does, or one of the two colliders was
//                       disabled, deactivated or destroyed since the previous step (for a
//                       destroyed collider the argument reads as none).
// Within a step the exits go first, in the order their pairs had, then the enters and stays in
// pair order: pairs are ordered by their earlier collider in hierarchy order, then by the later
// one; within a pair the earlier collider's object hears first. Each step sends exactly one of
// the three messages for a pair. With the time scale at 0 there are no fixed steps, so nothing
// is sent.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <limits>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"

namespace engine {

struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;  // share of the asked distance (0 for a point test)
    explicit operator bool() const { return collider.IsAlive(); }
};

// What a query sees: layers and the range of the collider objects' world z.
struct QueryFilter {
    int layerMask = ~(1 << 2);  // every layer but "Ignore Raycast"
    float minDepth = -std::numeric_limits<float>::infinity();
    float maxDepth = std::numeric_limits<float>::infinity();
};

class PhysicsWorld2D final : public System {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    std::vector<Ref<Collider2D>> OverlapPoint(Vec2 point, const QueryFilter& filter);
    std::vector<Ref<Collider2D>> OverlapShape(const Shape2D& area, const QueryFilter& filter);
    // Nearest first. A zero or tiny distance (or direction) tests the origin as a point.
    std::vector<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance, const QueryFilter& filter);
    // The first collider in hierarchy order at a point, without building a list.
    Ref<Collider2D> FirstAtPoint(Vec2 point, const QueryFilter& filter);

    // Brings the broad phase up to date with every transform (the queries do this themselves).
    void Sync();
    size_t liveCount() const { return m_live.size(); }

    void OnFixedStep(Engine& engine) override;

    // Called by the colliders.
    void Add(Collider2D& c);
    void Remove(Collider2D& c);
    void MarkShapesChanged() { m_shapesChanged = true; }
    void SyncOne(Collider2D& c);

private:
    struct Pair {
        Ref<Collider2D> first, second;  // first earlier in hierarchy order
        Ref<GameObject> firstObject, secondObject;
        bool firstTrigger = false, secondTrigger = false;
    };
    struct PairKey {
        ObjectId a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const;
    };
    static PairKey KeyOf(ObjectId a, ObjectId b);  // the same for either order

    bool Hittable(const Collider2D& c, const QueryFilter& filter) const;
    // Fills the scratch list with the hittable colliders containing the point, unordered.
    void CollectAtPoint(Vec2 point, const QueryFilter& filter);
    template <class Fn>
    void ForEachCandidate(const b2AABB& box, Fn&& fn);
    std::vector<Pair> FindTriggerPairs();
    static void Send(const Pair& pair, const char* message);

    b2DynamicTree m_tree;
    std::vector<Collider2D*> m_live;  // each removes itself before it goes
    uint64_t m_syncedAnyPose = 0;
    bool m_shapesChanged = false;
    std::vector<Collider2D*> m_scratch;
    std::vector<Pair> m_pairs;  // overlapping at the last fixed step, in pair order
};

}  // namespace engine
