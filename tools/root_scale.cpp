/*
 * Detaches the object, reapplies its local scale while parentless, then reattaches it keeping
 * world placement.
 */
#include "tools/root_scale.h"

#include "engine/core/transform.h"

using namespace engine;

void RootScale::Start() {
    Transform& t = transform();
    Transform* parent = t.parent();
    const Vec3 scale = t.localScale();
    t.SetParent(nullptr, true);
    t.SetLocalScale(scale);
    t.SetParent(parent, true);
}
