// The UI canvas with 500 graphics (20 rows, each a background, a horizontal layout group of 23
// icons and a label): the per-frame canvas update with a hit test, a full relayout, and building
// the draw items of the canvas for one camera.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// Builds a canvas of 20 rows under one camera and times three things on it: an update with a hit
// test, the same after every layout group is marked dirty, and collecting draw items. MakeScene
// creates the engine, camera, canvas and rows in that order, then steps once, so the loops start
// from a canvas that has been through a frame. Scene owns the engine and declares it first, so the
// handles to its objects are released before it is.
struct Scene {
    std::unique_ptr<Engine> engine;
    Ref<Camera> camera;
    Ref<Canvas> canvas;
    std::vector<Ref<HorizontalLayoutGroup>> rows;
};

Scene MakeScene() {
    RegisterEngineTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "ui-bench";
    Scene s;
    s.engine = std::make_unique<Engine>(o);
    InstallEngineSystems(*s.engine);
    auto cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    s.camera = cam->AddComponent<Camera>();
    auto root = GameObject::CreateUI("Canvas");
    s.canvas = root->AddComponent<Canvas>();
    s.canvas->worldCamera = s.camera;
    s.canvas->planeDistance = 10;
    root->AddComponent<CanvasScaler>();
    for (int r = 0; r < 20; ++r) {
        auto row = GameObject::CreateUI("row");
        auto& rt = *row->transform().AsRect();
        rt.SetParent(&root->transform(), false);
        rt.SetSizeDelta({1000, 36});
        // Rows are 36 high and 38 apart, which leaves a gap of 2. Row 0 is at y 360 and row 19 at
        // -362.
        rt.SetAnchoredPosition({0, 360 - r * 38.0f});
        row->AddComponent<Image>()->SetColor({0.2f, 0.2f, 0.3f, 1});
        auto group = row->AddComponent<HorizontalLayoutGroup>();
        group->spacing = 4;
        group->childForceExpandWidth = false;
        s.rows.push_back(group);
        // Items 0 to 22 are icons and item 23 is the label. Their widths come to 23 * 32 + 120 =
        // 856, and 23 gaps of 4 bring that to 948, which fits the row's 1,000. With its background
        // a row has 25 graphics.
        for (int i = 0; i < 24; ++i) {
            auto item = GameObject::CreateUI(i == 23 ? "label" : "icon");
            auto& it = *item->transform().AsRect();
            it.SetParent(&rt, false);
            it.SetSizeDelta({i == 23 ? 120.0f : 32.0f, 32});
            if (i == 23) item->AddComponent<engine::Text>()->SetText("Row " + std::to_string(r));
            else item->AddComponent<Image>()->SetColor({1, 0.5f, 0.2f, 1});
        }
    }
    s.engine->Step();
    return s;
}

void BM_CanvasUpdateAndHitTest(benchmark::State& state) {
    Scene s = MakeScene();
    EventSystem* events = EventSystem::Current();
    // The relayout benchmark tests this same point, so the difference between the two times comes
    // from the layout work.
    Vec2 point{512 + 100, 384 + 180};
    size_t hits = 0;
    for (auto _ : state) {
        s.canvas->UpdateCanvas();
        hits += events->RaycastAll(point).size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["graphics"] = static_cast<double>(s.canvas->drawOrder().size());
}
BENCHMARK(BM_CanvasUpdateAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_CanvasRelayoutAndHitTest(benchmark::State& state) {
    Scene s = MakeScene();
    EventSystem* events = EventSystem::Current();
    Vec2 point{512 + 100, 384 + 180};
    size_t hits = 0;
    for (auto _ : state) {
        // Every group is marked again in each iteration, before UpdateCanvas; marking them once
        // ahead of the loop would not ask for a relayout in later iterations.
        for (auto& g : s.rows) g->SetDirty();
        s.canvas->UpdateCanvas();
        hits += events->RaycastAll(point).size();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_CanvasRelayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_CanvasDrawItems(benchmark::State& state) {
    Scene s = MakeScene();
    // One collector serves all iterations, and Start is called on it before each collection. Its
    // records are still there after the loop for the item count.
    DrawCollector collector(*s.camera);
    for (auto _ : state) {
        collector.Start(*s.camera);
        s.canvas->CollectDraws(collector);
        benchmark::DoNotOptimize(collector.records().size());
    }
    state.counters["items"] = static_cast<double>(collector.records().size());
}
BENCHMARK(BM_CanvasDrawItems)->Unit(benchmark::kMicrosecond);

}  // namespace
