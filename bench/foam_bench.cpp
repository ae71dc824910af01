// Foam hot paths over a 200-point grid in the tool test scene's foam container, with the real blob
// template and sounds: laying all 200 blobs (one per drag step, each built, popped in, announced
// and reported), and the drag steps that find everything covered (a sponge step over the full
// grid, a shower step that wipes nothing).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "tools/foam_tool.h"
#include "tools/types.h"
#include "ui/types.h"

namespace {

using namespace engine;

constexpr int kColumns = 20, kRows = 10;  // 200 points, 20 pixels apart

struct Bench {
    std::unique_ptr<Engine> engine;
    Ref<FoamTool> sponge;

    bool Make() {
        RegisterEngineTypes();
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
        RegisterToolsGameTypes();
        Log::SetPrintLevel(LogLevel::Error);
        EngineOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / "foam-bench";
        o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                           std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
        o.scenesDir = std::filesystem::path(GAME_ASSETS_DIR) / "Scenes";
        engine = std::make_unique<Engine>(o);
        InstallEngineSystems(*engine);
        if (!engine::SceneManager::Of(*engine).LoadNow("ToolTest")) return false;
        engine->Step();
        Ref<FoamTool> scene = GameObject::Find("FoamTool")->GetComponent<FoamTool>();
        if (!scene) return false;

        // A sponge like the scene's over a finer, larger grid.
        auto go = GameObject::CreateUI("BenchSponge");
        go->transform().SetParent(scene->transform().parent(), false);
        sponge = go->AddComponent<FoamTool>();
        sponge->checkData = ScribbleCheckData::Grid(Rect(-2, -1, 4, 2), {20, 20});
        sponge->foamTemplate = scene->foamTemplate;
        sponge->foamAddContainer = scene->foamAddContainer;
        sponge->addFoamSoundPath = scene->addFoamSoundPath;
        sponge->removeFoamSoundPath = scene->removeFoamSoundPath;
        sponge->random().Seed(1);
        engine->Step();
        return sponge->foamZonePoints.size() == kColumns * kRows;
    }
    Vec3 World(size_t i) const { return sponge->foamAddContainer->TransformPoint({sponge->foamZonePoints[i], 0}); }
    // One drag step at every grid point: a blob on each.
    void LayAll() {
        for (size_t i = 0; i < sponge->foamZonePoints.size(); ++i) sponge->AddFoam(World(i));
    }
    // Clears the container and lets the blobs and their sounds go.
    void Clear() {
        sponge->ResetStatus();
        engine->StepFrames(20);
    }
};

void BM_Lay200Blobs(benchmark::State& state) {
    Bench b;
    if (!b.Make()) {
        state.SkipWithError("the tool test scene did not load");
        return;
    }
    for (auto _ : state) {
        b.LayAll();
        state.PauseTiming();
        if (b.sponge->foamCount() != kColumns * kRows) state.SkipWithError("not every point got a blob");
        b.Clear();
        state.ResumeTiming();
    }
    state.counters["blobs"] = benchmark::Counter(kColumns * kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StepsOverFullFoam(benchmark::State& state) {
    Bench b;
    if (!b.Make()) {
        state.SkipWithError("the tool test scene did not load");
        return;
    }
    b.LayAll();
    const Vec3 middle = b.World(kColumns * kRows / 2), away = b.World(0) + Vec3{-5, 0, 0};
    for (auto _ : state) {
        b.sponge->AddFoam(middle);          // a sponge step: every point is covered
        b.sponge->RemoveFoam(away, 0.6f);  // a shower step out of reach of every blob
    }
    benchmark::DoNotOptimize(b.sponge->foamCount());
    state.counters["points"] = kColumns * kRows;
}

void BM_FrameWith200PulsingBlobs(benchmark::State& state) {
    Bench b;
    if (!b.Make()) {
        state.SkipWithError("the tool test scene did not load");
        return;
    }
    b.LayAll();
    b.engine->StepFrames(30);  // grown: every blob pulses
    for (auto _ : state) b.engine->Step();
}

BENCHMARK(BM_Lay200Blobs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepsOverFullFoam)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith200PulsingBlobs)->Unit(benchmark::kMicrosecond);

}  // namespace
