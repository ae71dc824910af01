// A frame of the level test scene's logic (no drawing) during play: with the tool bar in and a
// tool dragged over the garden (its drag, hover tests and tool events, the drag hint's loop, the
// tweens and sounds), and during a start-story line (two skeletal characters, the subtitle typed,
// the voice playing); and the same for level 1 during play (its tool bar in, three skeletal
// characters animating, a finger moving over the meadow) and its crystal mini-game's busiest frame
// (the wand rubbed over the stove: hover tests, the fill and its progress bar, the looping drag
// hint and the tweens). Goal: at most 0.5 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "engine/input/input_injector.h"
#include "engine/ui/rect_util.h"
#include "levels/level1/level1.h"
#include "levels/level_test/level_test.h"
#include "minigames/make_crystal_popup.h"
#include "sdk/ads_manager.h"
#include "ui/base_popup.h"

namespace {

using namespace engine;

struct Bench {
    std::unique_ptr<Engine> engine;
    Ref<LevelTest::GameViewController> view;
    Vec2 held;
    int frame = 0;

    bool Make() { return Open("LevelTest") && Find(); }
    bool Open(const char* scene) {
        app::RegisterAllTypes();
        Log::SetPrintLevel(LogLevel::Error);
        app::AppOptions a;
        a.headless = true;
        a.dataDir = (std::filesystem::temp_directory_path() / "level-bench").string();
        EngineOptions o = app::MakeEngineOptions(a);
        o.graphics = GraphicsMode::Null;
        engine = std::make_unique<Engine>(o);
        InstallEngineSystems(*engine);
        AdsManager::Instance();
        if (!SceneManager::Of(*engine).LoadNow(scene)) return false;
        engine->Step();
        return true;
    }
    bool Find() {
        Ref<LevelTest::LevelPageManager> page = LevelTest::LevelPageManager::Instance;
        if (!page || !page->gameViewController) return false;
        view = page->gameViewController;
        return true;
    }
    InputInjector& in() { return InputInjector::Of(*engine); }
    // The start story's first line, its voice and typing under way.
    void ToFirstLine() { engine->StepSeconds(1); }
    // The story skipped, the bar in, and the wand carried over the sky, away from its star.
    bool ToDrag() {
        view->startStory->SkipAll();
        engine->StepSeconds(3);
        const Vec2 from = RectTransformUtility::ScreenPointOf(*view->tools[0]->transform().AsRect());
        held = {420, 420};
        in().Press(from);
        in().NextFrame();
        for (int i = 1; i <= 20; ++i) {
            in().Move(Vec2::LerpUnclamped(from, held, i / 20.0f));
            in().NextFrame();
        }
        while (in().Pending()) engine->Step();
        return view->tools[0]->isDragging();
    }
    // One frame of a finger moving to and fro.
    void DragFrame() {
        in().Move(held + Vec2{(frame++ % 2) ? 8.0f : -8.0f, 0});
        engine->Step();
    }
};

void BM_LevelFrameDraggingATool(benchmark::State& state) {
    Bench b;
    if (!b.Make() || !b.ToDrag()) {
        state.SkipWithError("the level test scene did not reach its tools");
        return;
    }
    for (auto _ : state) b.DragFrame();
    if (!b.view->tools[0]->isDragging()) state.SkipWithError("the drag ended");
}
BENCHMARK(BM_LevelFrameDraggingATool)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameStoryLine(benchmark::State& state) {
    Bench b;
    if (!b.Make()) {
        state.SkipWithError("the level test scene did not load");
        return;
    }
    b.ToFirstLine();
    // The line plays for a few seconds; stay inside it, going back when it is over.
    int frames = 0;
    for (auto _ : state) {
        b.engine->Step();
        if (++frames == 120) {
            state.PauseTiming();
            SceneManager::Of(*b.engine).LoadNow("LevelTest");
            b.engine->Step();
            b.view = LevelTest::LevelPageManager::Instance->gameViewController;
            b.ToFirstLine();
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelFrameStoryLine)->Unit(benchmark::kMicrosecond);

// Level 1 with its start story over and its tool bar in.
struct Level1Bench : Bench {
    Ref<Level1::GameViewController> level;
    bool Make() {
        if (!Open("Level1")) return false;
        level = Level1::LevelPageManager::Instance ? Level1::LevelPageManager::Instance->gameViewController : nullptr;
        if (!level || !level->startStory) return false;
        level->startStory->SkipAll();
        engine->StepSeconds(3);
        return level->gaming->gameObject().activeSelf();
    }
    // A finger pressed on the meadow and carried to `to`.
    void Hold(Vec2 from, Vec2 to) {
        held = to;
        in().Press(from);
        in().NextFrame();
        for (int i = 1; i <= 20; ++i) {
            in().Move(Vec2::LerpUnclamped(from, to, i / 20.0f));
            in().NextFrame();
        }
        while (in().Pending()) engine->Step();
    }
};

void BM_Level1FrameDuringPlay(benchmark::State& state) {
    Level1Bench b;
    if (!b.Make()) {
        state.SkipWithError("level 1 did not reach its tools");
        return;
    }
    b.Hold({600, 500}, {640, 460});
    for (auto _ : state) b.DragFrame();
}
BENCHMARK(BM_Level1FrameDuringPlay)->Unit(benchmark::kMicrosecond);

void BM_CrystalBusiestFrame(benchmark::State& state) {
    Level1Bench b;
    if (!b.Make()) {
        state.SkipWithError("level 1 did not reach its tools");
        return;
    }
    b.level->OnToolCrystalClick(nullptr);
    b.engine->StepSeconds(1.5);
    Ref<MakeCrystalPopup> popup = FindObjectOfType<MakeCrystalPopup>();
    if (!popup) {
        state.SkipWithError("the crystal mini-game did not open");
        return;
    }
    // Through the first steps to the wand: the stones tapped away, the tray's stones dropped in.
    for (Transform* stone : popup->stones->transform().children()) popup->OnGetStoneClick(&stone->gameObject());
    b.engine->StepSeconds(2.5);
    for (Transform* stone : popup->canvasButtom->transform().Find("toolUI")->children())
        popup->OnStoneHover(stone->GetComponent<CollisionTriggerTool>().get());
    b.engine->StepSeconds(2.5);
    const Vec2 wand = RectTransformUtility::ScreenPointOf(*popup->magicTool->transform().AsRect());
    const Vec2 stove = RectTransformUtility::ScreenPointOf(*popup->stove->transform().AsRect());
    b.Hold(wand, stove);
    for (auto _ : state) {
        popup->magicV = 0;  // the fill never ends
        b.DragFrame();
    }
    if (popup->magicV <= 0) state.SkipWithError("the wand was not over the stove");
}
BENCHMARK(BM_CrystalBusiestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
