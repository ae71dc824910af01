// Hot paths of the engine core: the frame step, by-name messages, routine resumption, scene loading.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/app/module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/module.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"

namespace {
using namespace engine;

// One small component serves all four benchmarks: Update for the frame step, OnHit for messages,
// Loop for routines and angle as a field read from the scene file.
class Spinner : public Component {
public:
    float angle = 0;
    int hits = 0;
    void Update() override { angle += 1.0f; }
    void OnHit(int amount) { hits += amount; }
    Routine Loop() {
        // Never finishes, so every started routine is still waiting at each later resumption.
        for (;;) co_await NextFrame();
    }
    // The bound names are what the scene text and SendMessage use, so they must match "angle" and
    // "OnHit" there.
    static void Bind(ClassBinder<Spinner>& c) { c.field("angle", &Spinner::angle).operation("OnHit", &Spinner::OnHit); }
};

// The core's frame with the app and data services (scenes, resources), without the other modules'
// systems.
std::unique_ptr<Engine> MakeEngine(const std::filesystem::path& scenes = {}) {
    RegisterEngineTypes();
    // Must come before a scene is loaded, as the file names its components by type.
    Registry::Get().Register<Spinner, Component>();
    Log::SetPrintLevel(LogLevel::Error);
    EngineOptions o;
    o.scenesDir = scenes;
    auto e = std::make_unique<Engine>(o);
    InstallAppServices(*e);
    InstallDataServices(*e);
    return e;
}

void BM_FrameStep10kUpdatingObjects(benchmark::State& state) {
    auto e = MakeEngine();
    for (int i = 0; i < 10000; ++i) GameObject::Create("o")->AddComponent<Spinner>();
    // Takes the first frame, with its one-time start work, out of the timing.
    e->Step();
    for (auto _ : state) e->Step();
}
BENCHMARK(BM_FrameStep10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_SendMessage(benchmark::State& state) {
    auto e = MakeEngine();
    auto go = GameObject::Create("target");
    go->AddComponent<Spinner>();
    for (auto _ : state) go->SendMessage("OnHit", Arg(1));
}
BENCHMARK(BM_SendMessage);

void BM_Resume10kRoutines(benchmark::State& state) {
    auto e = MakeEngine();
    auto host = GameObject::Create("host")->AddComponent<Spinner>();
    for (int i = 0; i < 10000; ++i) host->StartRoutine(host->Loop());
    e->Step();
    // Runs the routine phase alone instead of a full Step, so the frame count has to be advanced
    // by hand for the next pass.
    for (auto _ : state) e->routines().RunFramePhase(), e->time().frameCount++;
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

void BM_LoadScene2000Objects(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "bench-scenes";
    std::filesystem::create_directories(dir);
    {
        // The stream lives in its own block, so the file is flushed and closed before the engine
        // loads it.
        std::ofstream f(dir / "Big.scene.json");
        f << "{\"objects\": [";
        // 200 groups of one parent and nine children make the 2000 objects, 1800 of them with a
        // Spinner. The comma is written before every item but the first, which keeps the JSON
        // valid.
        for (int i = 0; i < 200; ++i) {
            f << (i ? "," : "") << "{\"name\": \"group" << i << "\", \"position\": [1, 2, 0], \"children\": [";
            for (int j = 0; j < 9; ++j)
                f << (j ? "," : "") << "{\"name\": \"item" << j << "\", \"position\": [" << j
                  << ", 0, 0], \"scale\": [1, 1, 1], \"components\": [{\"type\": \"Spinner\", \"angle\": " << j << "}]}";
            f << "]}";
        }
        f << "]}";
    }
    auto e = MakeEngine(dir);
    for (auto _ : state) {
        engine::SceneManager::Of(*e).LoadNow("Big");
        benchmark::DoNotOptimize(e->ObjectCount());
    }
    // Runs after the last load, since every pass reads the file again.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
