// Shared set-up of the tween tests: a fresh engine, objects to move, exact frames of 1/60 s.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "test_fixture.h"

namespace enginetest {

class TweenTest : public EngineTest {
protected:
    TweenTest() { E(); }

    engine::Transform& NewObject(const std::string& name = "Thing") {
        return engine::GameObject::Create(name)->transform();
    }
    engine::RectTransform& NewRect(const std::string& name = "Panel") {
        return *engine::GameObject::CreateUI(name)->transform().AsRect();
    }
    void Frames(int n) { E().StepFrames(n); }

    std::vector<std::string> events;
    auto Record(std::string what) {
        return [this, what] { events.push_back(what); };
    }
};

// Component-wise comparison with a tolerance.
inline void ExpectNear(engine::Vec3 a, engine::Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace enginetest
