// The built-in player's playthrough, headless with nothing drawn, on a fresh data folder each run:
// wall time against the game time it plays. Reports "game_s" (game seconds played) and
// "x_realtime" (game seconds per wall second). Goal: at least 200 times faster than real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

struct Route {
    std::string scene;  // where the player starts
    std::string prefs;  // the stored progress it starts with
};

// Plays the route until the player is done; the game seconds played, or -1 when it was not.
double PlayOnce(const Route& route, double maxSeconds) {
    const fs::path data = fs::temp_directory_path() / "playthrough-bench";
    fs::remove_all(data);
    fs::create_directories(data);
    if (!route.prefs.empty()) std::ofstream(data / "prefs.json") << route.prefs;
    app::AppOptions a;
    a.headless = true;
    a.dataDir = data.string();
    EngineOptions o = app::MakeEngineOptions(a);
    o.graphics = GraphicsMode::Null;
    Engine engine(o);
    InstallEngineSystems(engine);
    if (!SceneManager::Of(engine).LoadNow(route.scene)) return -1;
    Ref<AutoPlayer> bot = AutoPlayer::Create();
    engine.StepUntil([&] { return !bot || bot->done() || bot->failed(); }, static_cast<int>(maxSeconds * 60));
    return bot && bot->done() ? engine.time().unscaledTime : -1;
}

void BM_Playthrough(benchmark::State& state, const Route& route) {
    app::RegisterAllTypes();
    Log::SetPrintLevel(LogLevel::Error);
    double game = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double played = PlayOnce(route, 60 * 20);
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (played < 0) {
            state.SkipWithError("the player did not play the route through");
            return;
        }
        state.SetIterationTime(spent);
        game += played;
        wall += spent;
    }
    state.counters["game_s"] = benchmark::Counter(game / static_cast<double>(state.iterations()));
    state.counters["x_realtime"] = benchmark::Counter(wall > 0 ? game / wall : 0);
}

// From the launch: the home page, the opening story, the map, level 1 and back to the map.
BENCHMARK_CAPTURE(BM_Playthrough, FromTheLaunch, Route{"Launch", ""})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// From the launch with the map open to its end: the same way to the map, then the ending.
BENCHMARK_CAPTURE(BM_Playthrough, ToTheEnding, Route{"Launch", R"({"UnlockMapLevel": 6, "CurrentLv": 5})"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// The sample level from its start story to the map.
BENCHMARK_CAPTURE(BM_Playthrough, SampleLevel, Route{"LevelTest", ""})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
