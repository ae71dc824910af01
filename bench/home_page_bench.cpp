// The real home page at rest, after its intro: the heroine skeleton standing by, the logo owl playing
// its action on the canvas, Play pulsing with its sparkles running, the corner buttons in. One frame
// of logic (the game clock stepped headless, nothing drawn), then the draw items of every renderer
// for the main camera. The goal for the logic is at most 0.5 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_app.h"
#include "core/game_page_manager.h"
#include "core/pages/home_page_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"

namespace {

using namespace engine;

struct HomePage {
    std::unique_ptr<Engine> engine;
    Ref<Camera> camera;
    std::vector<Ref<Renderer>> renderers;
    Ref<ParticleSystem> sparkles;
};

HomePage LoadAtRest() {
    app::RegisterAllTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    app::AppOptions a;
    a.headless = true;
    a.dataDir = (std::filesystem::temp_directory_path() / "home-page-bench").string();
    EngineOptions o = app::MakeEngineOptions(a);
    o.graphics = GraphicsMode::Null;
    HomePage h;
    h.engine = std::make_unique<Engine>(o);
    InstallEngineSystems(*h.engine);
    SceneManager::Of(*h.engine).LoadNow("HomePage");
    h.engine->StepSeconds(11);  // the intro is over
    if (auto page = GamePageManager::gamePageInstance.As<HomePageManager>())
        h.sparkles = page->btnPlay->GetComponentInChildren<ParticleSystem>();
    if (h.sparkles) h.sparkles->Play();
    h.engine->StepFrames(60);  // the sparkles flowing
    h.camera = Camera::main();
    h.renderers = FindObjectsOfType<Renderer>();
    return h;
}

void BM_HomePageAtRestFrameLogic(benchmark::State& state) {
    HomePage h = LoadAtRest();
    for (auto _ : state) h.engine->Step();
    state.counters["renderers"] = static_cast<double>(h.renderers.size());
    state.counters["sparkles"] = h.sparkles ? h.sparkles->particleCount() : 0;
}
BENCHMARK(BM_HomePageAtRestFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_HomePageAtRestDrawItems(benchmark::State& state) {
    HomePage h = LoadAtRest();
    DrawCollector collector(*h.camera);
    for (auto _ : state) {
        collector.Start(*h.camera);
        for (auto& r : h.renderers)
            if (r && r->isVisible()) r->CollectDraws(collector);
        benchmark::DoNotOptimize(collector.records().size());
    }
    state.counters["items"] = static_cast<double>(collector.records().size());
}
BENCHMARK(BM_HomePageAtRestDrawItems)->Unit(benchmark::kMicrosecond);

}  // namespace
