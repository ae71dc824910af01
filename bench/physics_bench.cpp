// 2D physics: a scene of 1,000 colliders (boxes, circles and polygons under ten parents) in which
// a few move every frame, queried 1,000 times a frame at points, and its trigger step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/engine_types.h"
#include "engine/physics/physics2d.h"

namespace {
using namespace engine;

// Builds one scene of mixed colliders and times three kinds of frame on it: single-hit point
// queries, all-hit point queries, and a physics step with triggers. The Scene constructor makes
// the engine first, then the colliders, then the query points. Each benchmark builds its own Scene
// outside the timed loop, and every iteration calls MoveSome before its queries or step, so the
// cost of taking in moved colliders is part of the result.
constexpr int kColliders = 1000;
constexpr int kQueriesPerFrame = 1000;
constexpr int kMovedPerFrame = 5;

struct Scene {
    // Declared first and so destroyed last: the object handles below are released while the engine
    // still exists.
    std::unique_ptr<Engine> engine;
    std::vector<Ref<GameObject>> objects;
    std::vector<Vec2> points;
    // The fixed seed gives each run of one build the same layout, points and moves. Adding or
    // reordering a Uniform call shifts every value drawn after it.
    std::mt19937 rng{7};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    explicit Scene(int triggers = 0) {
        RegisterEngineTypes();
        Log::SetPrintLevel(LogLevel::Warning);
        engine = std::make_unique<Engine>(EngineOptions{});
        InstallEngineSystems(*engine);
        std::vector<Ref<GameObject>> parents;
        for (int p = 0; p < 10; ++p) parents.push_back(GameObject::Create("group" + std::to_string(p)));
        for (int i = 0; i < kColliders; ++i) {
            auto go = GameObject::Create("piece" + std::to_string(i));
            go->transform().SetParent(&parents[static_cast<size_t>(i % 10)]->transform(), false);
            go->transform().SetLocalPosition({Uniform(-20, 20), Uniform(-15, 15), Uniform(-1, 1)});
            go->transform().SetLocalEulerAngles({0, 0, Uniform(0, 360)});
            Ref<Collider2D> c;
            // Shapes rotate by index, which gives 334 boxes, 333 circles and 333 polygons. The
            // shape also decides how many random numbers a collider draws: two, one or none.
            switch (i % 3) {
                case 0: {
                    auto box = go->AddComponent<BoxCollider2D>();
                    box->SetSize({Uniform(0.2f, 1.5f), Uniform(0.2f, 1.5f)});
                    c = box;
                    break;
                }
                case 1: {
                    auto circle = go->AddComponent<CircleCollider2D>();
                    circle->SetRadius(Uniform(0.1f, 0.8f));
                    c = circle;
                    break;
                }
                default: {
                    auto poly = go->AddComponent<PolygonCollider2D>();
                    poly->SetPoints({{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.4f}, {0, 1}});  // concave
                    c = poly;
                    break;
                }
            }
            // Triggers are the lowest indices, so 50 of them are 17 boxes, 17 circles and 16
            // polygons rather than one shape.
            if (i < triggers) c->SetIsTrigger(true);
            objects.push_back(go);
        }
        for (int i = 0; i < kQueriesPerFrame; ++i) points.push_back({Uniform(-20, 20), Uniform(-15, 15)});
    }

    void MoveSome() {
        for (int i = 0; i < kMovedPerFrame; ++i) {
            // The picks are independent, so one object can be chosen twice and fewer than five may
            // move in a frame.
            auto& go = objects[rng() % objects.size()];
            go->transform().SetLocalPosition({Uniform(-20, 20), Uniform(-15, 15), 0});
        }
    }
};

// The per-frame point tests of the drag, painting and touch code.
void BM_PointQueriesPerFrame(benchmark::State& state) {
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        scene.MoveSome();
        // Each point adds at most 1 however many colliders lie under it, so hits/frame cannot
        // exceed 1,000.
        for (Vec2 p : scene.points) hits += static_cast<bool>(Physics2D::OverlapPoint(p, Physics2D::kAllLayers));
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/frame"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PointQueriesPerFrame)->Unit(benchmark::kMicrosecond);

// The same with every collider under each point, in hierarchy order.
void BM_PointAllQueriesPerFrame(benchmark::State& state) {
    Scene scene;
    size_t hits = 0;
    for (auto _ : state) {
        scene.MoveSome();
        for (Vec2 p : scene.points) hits += Physics2D::OverlapPointAll(p, Physics2D::kAllLayers).size();
    }
    // Consuming the sum keeps the compiler from dropping the queries as unused work.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PointAllQueriesPerFrame)->Unit(benchmark::kMicrosecond);

// One fixed step with 50 trigger colliders among the 1,000.
void BM_TriggerStep(benchmark::State& state) {
    Scene scene(50);
    for (auto _ : state) {
        scene.MoveSome();
        scene.engine->Step(0.02);
    }
}
BENCHMARK(BM_TriggerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
