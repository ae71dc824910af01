/*
 * Forwards static 2D queries to the physics system of whichever engine is current. Each call looks
 * the world up again, packs the mask and depth range into a QueryFilter, and lets PhysicsWorld2D
 * do the search and the ordering. Without a world a query returns an empty list, an empty ref or a
 * default hit.
 */
#include "engine/physics/physics2d.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

QueryFilter Filter(int layerMask, float minDepth, float maxDepth) { return {layerMask, minDepth, maxDepth}; }

// Takes the list by value so its first element can be moved out. An empty list gives a
// value-initialised T, so callers can test the result without checking a size.
template <class T>
T FirstOf(std::vector<T> list) {
    return list.empty() ? T{} : std::move(list.front());
}

}  // namespace

// Nothing is cached here, so a change of current engine takes effect at the next call. With no
// engine or no physics system the error is logged on every call, and callers must handle the null.
PhysicsWorld2D* Physics2D::World() {
    Engine* engine = Engine::CurrentOrNull();
    PhysicsWorld2D* world = engine ? engine->GetSystem<PhysicsWorld2D>() : nullptr;
    if (!world) Log::Error("Physics2D: the engine has no physics system; the query finds nothing");
    return world;
}

// Uses FirstAtPoint, which picks the earliest collider without sorting. The other single-result
// forms below sort the full list and keep its front.
Ref<Collider2D> Physics2D::OverlapPoint(Vec2 point, int layerMask, float minDepth, float maxDepth) {
    auto* w = World();
    return w ? w->FirstAtPoint(point, Filter(layerMask, minDepth, maxDepth)) : Ref<Collider2D>{};
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(Vec2 point, int layerMask, float minDepth, float maxDepth) {
    auto* w = World();
    return w ? w->OverlapPoint(point, Filter(layerMask, minDepth, maxDepth)) : std::vector<Ref<Collider2D>>{};
}

Ref<Collider2D> Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask, float minDepth, float maxDepth) {
    return FirstOf(OverlapCircleAll(center, radius, layerMask, minDepth, maxDepth));
}

std::vector<Ref<Collider2D>> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask, float minDepth,
                                                         float maxDepth) {
    auto* w = World();
    if (!w) return {};
    return w->OverlapShape(Shape2D::Circle(center, radius), Filter(layerMask, minDepth, maxDepth));
}

Ref<Collider2D> Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask, float minDepth,
                                      float maxDepth) {
    return FirstOf(OverlapBoxAll(center, size, angle, layerMask, minDepth, maxDepth));
}

std::vector<Ref<Collider2D>> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, int layerMask,
                                                      float minDepth, float maxDepth) {
    auto* w = World();
    if (!w) return {};
    // Shape2D::Box halves the size itself, so the full size goes in unchanged.
    return w->OverlapShape(Shape2D::Box(center, size, angle), Filter(layerMask, minDepth, maxDepth));
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask, float minDepth,
                                float maxDepth) {
    return FirstOf(RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth));
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                                float minDepth, float maxDepth) {
    auto* w = World();
    if (!w) return {};
    return w->Raycast(origin, direction, distance, Filter(layerMask, minDepth, maxDepth));
}

}  // namespace engine
