#include "tools/target_collider_transfer.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/physics/collider2d.h"

using namespace engine;

namespace {
constexpr int kMaxLevels = 5;

// The names of the collider object's ancestors below `source`, outermost first, joined with "/":
// the place of that ancestor below the old object, which the new one has at the same path.
std::string PathBelow(const Transform& colliderObject, const Transform& source) {
    std::vector<std::string> names;
    const Transform* t = colliderObject.parent();
    for (int level = 0; t && level < kMaxLevels; ++level, t = t->parent()) {
        if (t == &source || t->name() == source.name()) break;
        names.push_back(t->name());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}
}  // namespace

void TargetColliderTransfer::Bind(ClassBinder<TargetColliderTransfer>& c) {
    c.field("source", &TargetColliderTransfer::source)
        .field("target", &TargetColliderTransfer::target)
        .field("start", &TargetColliderTransfer::start);
}

void TargetColliderTransfer::Start() { gameObject().SetName("[TargetColliderTransfer]"); }

void TargetColliderTransfer::Update() {
    if (start) Transfer();
}

void TargetColliderTransfer::Transfer() {
    start = false;
    Transform* from = source.get();
    Transform* to = target.get();
    if (!from || !to) return;
    to->SetParent(from->parent(), true);
    to->SetPosition(from->position());
    to->SetLocalScale(from->localScale());
    to->SetLocalRotation(from->localRotation());
    from->gameObject().SetName(from->name() + "_old");

    for (const Ref<Collider2D>& c : from->gameObject().GetComponentsInChildren<Collider2D>()) {
        if (!c) continue;
        Transform& object = c->transform();
        if (&object == from) {  // on the old object itself: it has no place below it
            Log::Info("未找到: " + c->gameObject().name());
            continue;
        }
        const std::string path = PathBelow(object, *from);
        Log::Info(path);
        // A collider right below the old object goes right below the new one.
        Transform* place = path.empty() ? to : to->Find(path);
        if (!place) {
            Log::Info("未找到: " + path);
            continue;
        }
        object.SetParent(place, true);
        Log::Info("修改成功：" + c->gameObject().name());
    }
}
