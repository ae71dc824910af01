// Headless runs of the game as `brindlemoor --headless` makes them (offscreen surface, desktop
// platform, the real scenes and generated assets): each iteration steps one run of frames of 1/60 s
// on a fresh engine; "speedup" is game time over wall time, "slowestFrameMs" the longest single
// frame of any run (a stall shows there, however fast the run is on the whole).
//   LaunchToHome  the first scene for 8 s of game time, by which the home page shows
//   ToolTest      the tool test scene for 10 s
// GAME_DRAW_EVERY_FRAME=1 in the environment draws every frame, as `--draw-every-frame` does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "platform/platform_services.h"

namespace {

void RunScene(benchmark::State& state, const char* scene, double seconds, const char* mustReach) {
    engine::KeepLargeBuffersApart();  // as the game's program does at its start
    app::RegisterAllTypes();
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    app::AppOptions a;
    a.headless = true;
    a.drawEveryFrame = std::getenv("GAME_DRAW_EVERY_FRAME") != nullptr;
    a.dataDir = (std::filesystem::temp_directory_path() / "headless-bench").string();
    double game = 0, wall = 0, slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(a.dataDir);
        auto e = std::make_unique<engine::Engine>(app::MakeEngineOptions(a));
        engine::InstallEngineSystems(*e);
        platform::InstallDesktopPlatform(*e);
        if (!engine::SceneManager::Of(*e).LoadNow(scene)) {
            state.SkipWithError("the scene does not load");
            return;
        }
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        auto frameStart = t0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            e->Step();
            const auto now = Clock::now();
            slowest = std::max(slowest, std::chrono::duration<double>(now - frameStart).count());
            frameStart = now;
        }
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        game += seconds;
        state.PauseTiming();
        if (mustReach && engine::SceneManager::GetActiveScene().name != mustReach) {
            state.SkipWithError("the run did not reach its scene");
            return;
        }
        e.reset();
        state.ResumeTiming();
    }
    state.counters["speedup"] = wall > 0 ? game / wall : 0;
    state.counters["slowestFrameMs"] = slowest * 1000;
}

void BM_LaunchToHome(benchmark::State& state) { RunScene(state, "Launch", 8, "HomePage"); }
BENCHMARK(BM_LaunchToHome)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ToolTest(benchmark::State& state) { RunScene(state, "ToolTest", 10, nullptr); }
BENCHMARK(BM_ToolTest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
