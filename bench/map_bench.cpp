// A frame of the map page (the real scene: six level badges on the road, the marker, the touch
// router, the buttons, the decorations), one frame of logic with the game clock stepped headless.
// At rest; and with the marker walking the road stop after stop while a finger is held and moved
// over the badges, so the router queries the physics and reports a move every frame. The goal for
// the logic is at most 0.5 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_app.h"
#include "core/pages/map_page_manager.h"
#include "core/unlock_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"

namespace {

using namespace engine;

std::unique_ptr<Engine> LoadMap() {
    app::RegisterAllTypes();
    Log::SetPrintLevel(LogLevel::Error);
    app::AppOptions a;
    a.headless = true;
    a.dataDir = (std::filesystem::temp_directory_path() / "map-bench").string();
    EngineOptions o = app::MakeEngineOptions(a);
    o.graphics = GraphicsMode::Null;
    auto e = std::make_unique<Engine>(o);
    InstallEngineSystems(*e);
    Prefs::SetInt("UnlockMapLevel", 6);
    UnlockManager::currentLv = 1;
    SceneManager::Of(*e).LoadNow("MapPage");
    e->StepSeconds(3);  // the badges have grown in, the marker shows
    return e;
}

void BM_MapFrameAtRest(benchmark::State& state) {
    auto e = LoadMap();
    for (auto _ : state) e->Step();
    state.counters["objects"] = static_cast<double>(e->ObjectCount());
}
BENCHMARK(BM_MapFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_MapFrameWalkingWithAHeldFinger(benchmark::State& state) {
    auto e = LoadMap();
    Ref<MapPageViewController> view = FindObjectOfType<MapPageViewController>();
    // A long walk up and down the road, started as a tap starts it, without the load at its end.
    for (int round = 0; round < 2000; ++round)
        for (int level = 1; level <= 6; ++level) view->m_PathNodes.push_back(view->roadLvs->GetChild(round % 2 ? 6 - level : level - 1)->GetChild(1));
    view->StartRoutine(view->Move());
    // A finger held on the road and moved across it: a press on nothing, then a move every frame.
    InputInjector& in = InputInjector::Of(*e);
    Ref<Camera> camera = Camera::main();
    auto screen = [&](float x, float y) { return camera->WorldToScreenPoint({x, y, 0}).xy(); };
    in.Press(screen(0, -3.5f));
    e->Step();
    int frame = 0;
    const Vec3 start = view->sign->position();
    for (auto _ : state) {
        const float t = static_cast<float>(frame++ % 240) / 240;
        in.Move(screen(-4 + 8 * t, -2.5f + 3 * t));
        e->Step();
    }
    state.counters["objects"] = static_cast<double>(e->ObjectCount());
    state.counters["walked"] = Vec3::Distance(start, view->sign->position());
}
BENCHMARK(BM_MapFrameWalkingWithAHeldFinger)->Unit(benchmark::kMicrosecond);

}  // namespace
