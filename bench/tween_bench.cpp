// Tween updates per frame: 10,000 running tweens (target: under 1 ms a frame on one core).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_core.h"

namespace {
using namespace engine;

// Measures tween cost at a constant load of 10,000 tweens. The three system benchmarks call
// TweenSystem::OnUpdate directly, so the rest of the frame stays out of their times, while the
// last two time whole engine steps. Those that update running tweens give them endless loops, so
// that the load does not shrink as iterations go by. Setup is untimed, and the system benchmarks
// also take one step before their loop.
constexpr int kTweens = 10000;

std::unique_ptr<Engine> NewEngine() {
    RegisterEngineTypes();
    Log::SetPrintLevel(LogLevel::Error);
    auto e = std::make_unique<Engine>();
    InstallEngineSystems(*e);
    return e;
}

// Only the tween system's update: endless back-and-forth moves of 10,000 objects.
void BM_TweenSystemUpdate_Transforms(benchmark::State& state) {
    auto engine = NewEngine();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = GameObject::Create("T")->transform();
        // The index spreads the work: target x runs from 1 to 7, duration from 0.5 to 1.4 seconds
        // and ease from 1 to 31. Tween 12 moves to x 6 in 0.7 seconds with ease 13.
        tween::LocalMove(t, {1.0f + i % 7, 2, 0}, 0.5f + (i % 10) * 0.1f)
            .SetEase(static_cast<Ease>(1 + i % 31))
            .SetLoops(-1, LoopType::Yoyo);
    }
    auto* system = engine->GetSystem<detail::TweenSystem>();
    engine->Step();
    for (auto _ : state) system->OnUpdate(*engine);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenSystemUpdate_Transforms)->Unit(benchmark::kMicrosecond);

// Getter/setter floats with no target.
void BM_TweenSystemUpdate_Floats(benchmark::State& state) {
    auto engine = NewEngine();
    // make_unique zeroes the array, so each float starts at 0 and heads for 1. The lambdas hold
    // raw pointers into it, so it must stay allocated and in place while the system updates.
    auto values = std::make_unique<float[]>(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        tween::To(nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    auto* system = engine->GetSystem<detail::TweenSystem>();
    engine->Step();
    for (auto _ : state) system->OnUpdate(*engine);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenSystemUpdate_Floats)->Unit(benchmark::kMicrosecond);

// 2,500 sequences of four scale tweens each (10,000 tweens), looping.
void BM_TweenSystemUpdate_Sequences(benchmark::State& state) {
    auto engine = NewEngine();
    for (int i = 0; i < kTweens / 4; ++i) {
        Transform& t = GameObject::Create("S")->transform();
        // Each sequence holds three scales and one local x move of 0.2 seconds each, 0.8 seconds a
        // pass.
        tween::NewSequence()
            .Append(tween::Scale(t, 1.1f, 0.2f))
            .Append(tween::Scale(t, 0.9f, 0.2f))
            .Append(tween::LocalMoveX(t, 1, 0.2f))
            .Append(tween::Scale(t, 1.0f, 0.2f))
            .SetLoops(-1);
    }
    auto* system = engine->GetSystem<detail::TweenSystem>();
    engine->Step();
    for (auto _ : state) system->OnUpdate(*engine);
    // Items are the nested tweens, 2,500 times 4, which keeps the rate comparable with the other
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenSystemUpdate_Sequences)->Unit(benchmark::kMicrosecond);

// A whole engine frame with 10,000 tweened objects (tween system plus the rest of the frame).
void BM_EngineFrame_10kTweens(benchmark::State& state) {
    auto engine = NewEngine();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = GameObject::Create("T")->transform();
        tween::Scale(t, 2, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) engine->Step();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_EngineFrame_10kTweens)->Unit(benchmark::kMicrosecond);

// Making and finishing short tweens: 10,000 made, run to their end and dropped.
void BM_TweenCreateAndFinish(benchmark::State& state) {
    auto engine = NewEngine();
    Transform& t = GameObject::Create("T")->transform();
    for (auto _ : state) {
        // Creation is inside the timed loop on purpose. All the tweens drive the x of one object,
        // so no object creation is mixed into the result.
        for (int i = 0; i < kTweens; ++i) tween::LocalMoveX(t, 1, 0.01f);
        engine->Step();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenCreateAndFinish)->Unit(benchmark::kMicrosecond);

}  // namespace
