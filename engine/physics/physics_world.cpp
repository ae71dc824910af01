/*
 * Answers overlap and ray queries and finds trigger contacts over one set of live colliders. Add
 * and Remove maintain that set, and Sync rebuilds changed world shapes and moves their boxes in a
 * Box2D dynamic tree. A query syncs, collects colliders from the tree into the shared m_scratch,
 * applies exact shape tests, and puts the results in order, because neither the tree nor m_live
 * keeps a meaningful one. Results leave as refs, since the next query overwrites m_scratch.
 * OnFixedStep compares the pairs of this step with those of the last one by object id to choose
 * the messages.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Below this a ray is a point test.
constexpr float kTinyRay = 1e-4f;
// How far a ray reaches at most (the game's world is a few dozen units wide).
constexpr float kMaxRay = 1e5f;

b2AABB PointBox(Vec2 p) {
    b2AABB box;
    box.lowerBound.Set(p.x, p.y);
    box.upperBound.Set(p.x, p.y);
    return box;
}

// The span [t0, t1] of the ray origin + dir * t, 0 <= t <= len, inside a box; false when none.
bool ClipToBox(Vec2 origin, Vec2 dir, float len, const b2AABB& box, float& t0, float& t1) {
    double lo = 0, hi = len;
    const double o[2] = {origin.x, origin.y}, d[2] = {dir.x, dir.y};
    const double mn[2] = {box.lowerBound.x, box.lowerBound.y}, mx[2] = {box.upperBound.x, box.upperBound.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this axis never crosses its two sides, so it misses unless it starts
        // between them. Skipping the axis also avoids dividing by almost zero.
        if (std::fabs(d[axis]) < 1e-12) {
            if (o[axis] < mn[axis] || o[axis] > mx[axis]) return false;
            continue;
        }
        // Distances at which the ray crosses the two sides; a negative direction gives them in
        // reverse, hence the swap. From (0,0) along (1,0) with length 10, a box with x 3 to 5 and
        // y -1 to 1 narrows [0, 10] to [3, 5].
        double a = (mn[axis] - o[axis]) / d[axis], b = (mx[axis] - o[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        if (lo > hi) return false;
    }
    t0 = static_cast<float>(lo);
    t1 = static_cast<float>(hi);
    return true;
}

// Places in hierarchy order: depth-first from the top-level objects, an object before its
// children, the colliders of one object in component order.
class HierarchyOrder {
public:
    // The top-level objects are copied here and keys are cached by address, so an instance is good
    // for one sort during which the hierarchy must not change.
    HierarchyOrder() : m_roots(Engine::Current().RootObjects()) {}

    bool Before(const Collider2D& a, const Collider2D& b) { return Key(a) < Key(b); }

    // The returned reference stays valid while further keys are added, because unordered_map does
    // not move its elements on a rehash. Before and the pair sort hold two such references at
    // once.
    const std::vector<int>& Key(const Collider2D& c) {
        auto [it, fresh] = m_keys.try_emplace(&c);
        if (fresh) it->second = Build(c);
        return it->second;
    }

private:
    // Sibling places + 1 from the top down, then 0 (so an object sorts before its children),
    // then the component's place on its object.
    std::vector<int> Build(const Collider2D& c) const {
        // Component 2 on the second child of the first top-level object gets {1, 2, 0, 2}. A
        // collider at component 1 of the parent gets {1, 0, 1}, which sorts earlier because 0 is
        // less than 2.
        std::vector<int> key;
        const Transform* t = &c.transform();
        for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex() + 1);
        auto root = std::find(m_roots.begin(), m_roots.end(), &t->gameObject());
        // An object whose root is not in the list sorts after all listed ones.
        key.push_back(root == m_roots.end() ? INT_MAX : static_cast<int>(root - m_roots.begin()) + 1);
        std::reverse(key.begin(), key.end());
        key.push_back(0);
        auto comps = c.gameObject().components();
        key.push_back(static_cast<int>(std::find(comps.begin(), comps.end(), &c) - comps.begin()));
        return key;
    }

    std::vector<GameObject*> m_roots;
    std::unordered_map<const Collider2D*, std::vector<int>> m_keys;
};

// Lists of zero or one return before HierarchyOrder has to copy the top-level objects.
void SortInHierarchyOrder(std::vector<Collider2D*>& list) {
    if (list.size() < 2) return;
    HierarchyOrder order;
    std::sort(list.begin(), list.end(), [&](const Collider2D* a, const Collider2D* b) { return order.Before(*a, *b); });
}

std::vector<Ref<Collider2D>> ToRefs(const std::vector<Collider2D*>& list) {
    return std::vector<Ref<Collider2D>>(list.begin(), list.end());
}

// A depth range given backwards is taken the right way round.
QueryFilter Ordered(QueryFilter f) {
    if (f.minDepth > f.maxDepth) std::swap(f.minDepth, f.maxDepth);
    return f;
}

}  // namespace

PhysicsWorld2D::PhysicsWorld2D() = default;

// Colliders may outlive the world, so each one is detached. Their pointer back to it would
// otherwise dangle, and their proxy numbers mean nothing without this tree.
PhysicsWorld2D::~PhysicsWorld2D() {
    for (Collider2D* c : m_live) {
        c->m_world = nullptr;
        c->m_proxy = -1;
    }
}

// ---- colliders ----

void PhysicsWorld2D::Add(Collider2D& c) {
    if (c.m_world) return;
    c.m_world = this;
    c.m_liveIndex = m_live.size();
    c.m_proxy = -1;
    c.m_syncedTransform = {};
    // The proxy is not created here but by the first SyncOne. Setting m_shapesChanged makes the
    // next Sync run even if no transform has moved.
    m_live.push_back(&c);
    m_shapesChanged = true;
}

void PhysicsWorld2D::Remove(Collider2D& c) {
    if (c.m_world != this) return;
    // A collider removed before its first sync has no proxy to destroy.
    if (c.m_proxy >= 0) m_tree.DestroyProxy(c.m_proxy);
    // Fills the gap with the last entry, so removal takes constant time but reorders m_live. With
    // [A, B, C], removing A leaves [C, B], and C's stored index must become 0. If c is itself the
    // last entry, the assignments change nothing.
    Collider2D* last = m_live.back();
    m_live[c.m_liveIndex] = last;
    last->m_liveIndex = c.m_liveIndex;
    m_live.pop_back();
    c.m_world = nullptr;
    c.m_proxy = -1;
}

void PhysicsWorld2D::SyncOne(Collider2D& c) {
    const Transform& t = c.transform();
    // Skips the rebuild when pose and shape are both unchanged. The transform's id is compared
    // too, since equal version numbers on two different transforms would say nothing about the
    // pose.
    if (c.m_proxy >= 0 && t.id() == c.m_syncedTransform && t.version() == c.m_syncedPose &&
        c.m_shapeVersion == c.m_syncedShape)
        return;
    c.m_shape = c.BuildWorldShape();
    Vec3 pos = t.position();
    c.m_depth = pos.z;
    c.m_syncedTransform = t.id();
    c.m_syncedPose = t.version();
    c.m_syncedShape = c.m_shapeVersion;
    // An empty shape still gets a proxy, as a point at the object's position, so the collider
    // keeps a place in the tree. Hittable and Overlaps reject it later.
    b2AABB box = c.m_shape.empty() ? PointBox(pos.xy()) : c.m_shape.aabb();
    if (c.m_proxy < 0) c.m_proxy = m_tree.CreateProxy(box, &c);
    else m_tree.MoveProxy(c.m_proxy, box, b2Vec2(0, 0));
}

void PhysicsWorld2D::Sync() {
    // One global pose version lets a query return at once when no transform has changed since the
    // last sync. Otherwise all live colliders are visited, and SyncOne skips the unchanged ones.
    uint64_t any = Transform::anyVersion();
    if (any == m_syncedAnyPose && !m_shapesChanged) return;
    // Cleared before the loop, so a mark set while the loop runs survives to the next Sync.
    m_shapesChanged = false;
    for (Collider2D* c : m_live) SyncOne(*c);
    m_syncedAnyPose = any;
}

// ---- queries ----

bool PhysicsWorld2D::Hittable(const Collider2D& c, const QueryFilter& filter) const {
    if (c.IsDestroyed() || c.m_shape.empty()) return false;
    int layer = c.gameObject().layer();
    // The range check keeps the shift valid, and the unsigned cast makes layer 31 an ordinary bit.
    // With the mask ~(1 << 2), layer 2 shifts down to 0 and is refused.
    if (layer < 0 || layer >= 32 || !((static_cast<uint32_t>(filter.layerMask) >> layer) & 1u)) return false;
    return c.m_depth >= filter.minDepth && c.m_depth <= filter.maxDepth;
}

// Calls fn for each proxy whose tree box overlaps the given box. Box2D enlarges the boxes it
// stores, so these are candidates only and fn must do the exact test. The tree must not be changed
// from inside fn.
template <class Fn>
void PhysicsWorld2D::ForEachCandidate(const b2AABB& box, Fn&& fn) {
    struct Visitor {
        const b2DynamicTree& tree;
        Fn& fn;
        bool QueryCallback(int32 proxy) {
            fn(static_cast<Collider2D*>(tree.GetUserData(proxy)));
            // Returning true tells the tree to go on; false would end the query at the first
            // candidate.
            return true;
        }
    } visitor{m_tree, fn};
    m_tree.Query(&visitor, box);
}

void PhysicsWorld2D::CollectAtPoint(Vec2 point, const QueryFilter& filter) {
    Sync();
    QueryFilter f = Ordered(filter);
    m_scratch.clear();
    ForEachCandidate(PointBox(point), [&](Collider2D* c) {
        if (Hittable(*c, f) && c->m_shape.Contains(point)) m_scratch.push_back(c);
    });
}

std::vector<Ref<Collider2D>> PhysicsWorld2D::OverlapPoint(Vec2 point, const QueryFilter& filter) {
    CollectAtPoint(point, filter);
    SortInHierarchyOrder(m_scratch);
    return ToRefs(m_scratch);
}

Ref<Collider2D> PhysicsWorld2D::FirstAtPoint(Vec2 point, const QueryFilter& filter) {
    CollectAtPoint(point, filter);
    if (m_scratch.empty()) return {};
    // A single hit needs no ordering, so no hierarchy keys are built.
    if (m_scratch.size() == 1) return Ref<Collider2D>(m_scratch.front());
    HierarchyOrder order;
    return Ref<Collider2D>(*std::min_element(m_scratch.begin(), m_scratch.end(), [&](const Collider2D* a, const Collider2D* b) {
        return order.Before(*a, *b);
    }));
}

std::vector<Ref<Collider2D>> PhysicsWorld2D::OverlapShape(const Shape2D& area, const QueryFilter& filter) {
    Sync();
    QueryFilter f = Ordered(filter);
    m_scratch.clear();
    if (area.empty()) return {};
    ForEachCandidate(area.aabb(), [&](Collider2D* c) {
        if (Hittable(*c, f) && c->m_shape.Overlaps(area)) m_scratch.push_back(c);
    });
    SortInHierarchyOrder(m_scratch);
    return ToRefs(m_scratch);
}

std::vector<RaycastHit2D> PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float distance,
                                                  const QueryFilter& filter) {
    std::vector<RaycastHit2D> hits;
    float dirLength = direction.Length();
    Vec2 back = dirLength > 0 ? direction * (-1.0f / dirLength) : Vec2{};
    // Written as negated comparisons so that NaN also takes the point test. Past this check the
    // direction can be divided by its length, and the tree gets a ray of real length, which Box2D
    // requires.
    if (!(distance > kTinyRay) || !(dirLength > kTinyRay)) {
        for (auto& c : OverlapPoint(origin, filter)) hits.push_back({c, origin, back, 0, 0});
        return hits;
    }
    Sync();
    QueryFilter f = Ordered(filter);
    Vec2 dir = direction / dirLength;
    // An infinite distance becomes kMaxRay here, since an end point at infinity could not be
    // computed with.
    float len = std::min(distance, kMaxRay);

    m_scratch.clear();
    struct Visitor {
        const b2DynamicTree& tree;
        std::vector<Collider2D*>& out;
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            out.push_back(static_cast<Collider2D*>(tree.GetUserData(proxy)));
            // Returning the fraction unchanged keeps the ray at full length, so colliders behind
            // the first one are collected too. A smaller value would shorten it, and 0 would stop
            // the cast.
            return input.maxFraction;
        }
    } visitor{m_tree, m_scratch};
    b2RayCastInput input;
    input.p1.Set(origin.x, origin.y);
    input.p2.Set(origin.x + dir.x * len, origin.y + dir.y * len);
    input.maxFraction = 1;
    m_tree.RayCast(&visitor, input);

    for (Collider2D* c : m_scratch) {
        if (!Hittable(*c, f)) continue;
        // Must come before the cast, because Box2D's ray casts report no hit for a ray that starts
        // inside a shape.
        if (c->m_shape.Contains(origin)) {
            hits.push_back({Ref<Collider2D>(c), origin, back, 0, 0});
            continue;
        }
        // Cast only across the collider's box, so long rays keep their precision.
        float t0, t1;
        if (!ClipToBox(origin, dir, len, c->m_shape.aabb(), t0, t1)) continue;
        // Widens the span a little so that rounding cannot put an end point just past the surface.
        // For t0 = 3 and t1 = 5 the margin is 0.0012, so the cast runs from 2.9988 to 5.0012, kept
        // within 0 and len.
        float margin = 1e-3f + 1e-4f * (t1 - t0);
        t0 = std::max(0.0f, t0 - margin);
        t1 = std::min(len, t1 + margin);
        auto hit = c->m_shape.RayCast(origin + dir * t0, origin + dir * t1);
        if (!hit) continue;
        // The shape's fraction covers only the shortened segment, so it is mapped back to the
        // whole ray: 0.5 in that example gives 2.9988 + 0.5 * 2.0024 = 4.
        float t = t0 + hit->fraction * (t1 - t0);
        hits.push_back({Ref<Collider2D>(c), origin + dir * t, hit->normal, t, t / distance});
    }
    if (hits.size() > 1) {
        HierarchyOrder order;
        std::sort(hits.begin(), hits.end(), [&](const RaycastHit2D& a, const RaycastHit2D& b) {
            // Equal distances are common, since every collider containing the origin is at 0;
            // hierarchy order makes their sequence repeatable.
            if (a.distance != b.distance) return a.distance < b.distance;
            return order.Before(*a.collider.get(), *b.collider.get());
        });
    }
    return hits;
}

// ---- triggers ----

size_t PhysicsWorld2D::PairKeyHash::operator()(const PairKey& k) const {
    uint64_t a = (uint64_t{k.a.index} << 32) ^ k.a.generation;
    uint64_t b = (uint64_t{k.b.index} << 32) ^ k.b.generation;
    return std::hash<uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
}

PhysicsWorld2D::PairKey PhysicsWorld2D::KeyOf(ObjectId a, ObjectId b) {
    // Puts the smaller index first, then the smaller generation, so indices 7 and 3 give the key
    // {3, 7} whichever way round they come.
    if (b.index < a.index || (b.index == a.index && b.generation < a.generation)) std::swap(a, b);
    return {a, b};
}

// Only triggers start a search, so a pair without one is never found. Two overlapping triggers
// find each other twice, and the seen set keeps one entry. Layers and depth play no part here.
std::vector<PhysicsWorld2D::Pair> PhysicsWorld2D::FindTriggerPairs() {
    Sync();
    std::vector<std::pair<Collider2D*, Collider2D*>> found;
    std::unordered_set<PairKey, PairKeyHash> seen;
    for (Collider2D* c : m_live) {
        if (!c->isTrigger() || c->IsDestroyed() || c->m_shape.empty()) continue;
        ForEachCandidate(c->m_shape.aabb(), [&](Collider2D* o) {
            if (o == c || o->IsDestroyed() || &o->gameObject() == &c->gameObject()) return;
            if (!c->m_shape.Overlaps(o->m_shape)) return;
            if (seen.insert(KeyOf(c->id(), o->id())).second) found.emplace_back(c, o);
        });
    }
    HierarchyOrder order;
    // Each pair is turned the right way round before the sort, because the sort takes the first
    // collider as its main key.
    for (auto& [a, b] : found)
        if (order.Before(*b, *a)) std::swap(a, b);
    std::sort(found.begin(), found.end(), [&](const auto& x, const auto& y) {
        const auto& kx = order.Key(*x.first);
        const auto& ky = order.Key(*y.first);
        if (kx != ky) return kx < ky;
        return order.Before(*x.second, *y.second);
    });
    std::vector<Pair> pairs;
    pairs.reserve(found.size());
    for (auto& [a, b] : found)
        pairs.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b), Ref<GameObject>(&a->gameObject()),
                         Ref<GameObject>(&b->gameObject()), a->isTrigger(), b->isTrigger()});
    return pairs;
}

// The trigger flags were stored when the pair was found, so an exit can be sent without reading
// the colliders. Objects are looked up at the time of sending, and one that no longer resolves is
// skipped.
void PhysicsWorld2D::Send(const Pair& pair, const char* message) {
    if (pair.firstTrigger)
        if (GameObject* go = pair.firstObject.get()) go->SendMessage(message, Arg(pair.second), false);
    if (pair.secondTrigger)
        if (GameObject* go = pair.secondObject.get()) go->SendMessage(message, Arg(pair.first), false);
}

void PhysicsWorld2D::OnFixedStep(Engine&) {
    std::vector<Pair> previous = std::move(m_pairs);
    m_pairs = FindTriggerPairs();
    if (previous.empty() && m_pairs.empty()) return;

    // Pairs are matched by id, not by position, so a pair whose two colliders have swapped places
    // in the hierarchy still counts as the same contact.
    auto keyOf = [](const Pair& p) { return KeyOf(p.first.id(), p.second.id()); };
    std::unordered_set<PairKey, PairKeyHash> now, before;
    for (const Pair& p : m_pairs) now.insert(keyOf(p));
    for (const Pair& p : previous) before.insert(keyOf(p));

    // If the last step had pairs AB and AC and this one has AC and AD, AB gets the exit, then AC a
    // stay and AD an enter. Both sets are complete before the first message goes out.
    for (const Pair& p : previous)
        if (!now.count(keyOf(p))) Send(p, "OnTriggerExit2D");
    for (const Pair& p : m_pairs) Send(p, before.count(keyOf(p)) ? "OnTriggerStay2D" : "OnTriggerEnter2D");
}

}  // namespace engine
