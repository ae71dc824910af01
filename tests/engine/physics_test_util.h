// Helpers of the physics tests: objects with colliders placed in one call.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "test_fixture.h"

namespace enginetest {

// Builds scene objects for physics tests. A Pose goes through Place to become a named, placed
// object, AddBox or AddCircle then puts a collider on it and returns the handle for further setup,
// such as making it a trigger, and Names turns a list of colliders into strings a test can
// compare.
struct Pose {
    engine::Vec3 position;
    float angle = 0;  // degrees about z
    engine::Vec3 scale{1, 1, 1};
};

inline engine::Ref<engine::GameObject> Place(const std::string& name, const Pose& pose,
                                             engine::Transform* parent = nullptr) {
    auto go = engine::GameObject::Create(name);
    // The parent comes first and the setters below are the local ones, so the pose counts in the
    // parent's space.
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(pose.position);
    go->transform().SetLocalEulerAngles({0, 0, pose.angle});
    go->transform().SetLocalScale(pose.scale);
    return go;
}

inline engine::Ref<engine::BoxCollider2D> AddBox(engine::GameObject& go, engine::Vec2 size,
                                                 engine::Vec2 offset = {}) {
    auto box = go.AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    return box;
}

inline engine::Ref<engine::CircleCollider2D> AddCircle(engine::GameObject& go, float radius,
                                                       engine::Vec2 offset = {}) {
    auto circle = go.AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(radius);
    circle->SetOffset(offset);
    return circle;
}

inline std::vector<std::string> Names(const std::vector<engine::Ref<engine::Collider2D>>& list) {
    std::vector<std::string> out;
    // An empty handle still gives an entry, so the output matches the input in length and order.
    for (auto& c : list) out.push_back(c ? c->gameObject().name() : "<none>");
    return out;
}

}  // namespace enginetest
