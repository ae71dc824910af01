// A home-page frame with its animated characters: the logo owl on the canvas playing its action (ten
// slots, bones, slot display and depth keys), the heroine skeleton playing "2standby", and the Play
// button's sparkles; one frame of logic (the game clock stepped headless), then the draw items of
// every renderer for the main camera. The goal for the logic is at most 0.5 ms a frame on one core.
// Also the logo owl alone, and a world armature of 30 slots merged into one mesh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_armature_mesh.h"
#include "ui/bone2d_slot.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/bone2d_texture_frames.h"

namespace {

using namespace engine;

// The home page as scene text, which Load writes to a file and loads by name. The owl's override
// sets both m_AnimIndex and __AnimIndex to 1 on its armature. At 40 particles a second, each
// living 0.6 to 1 second, the sparkles settle at between 24 and 40 alive.
const char* kHomeFrame = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "orthographicSize": 3.84 } ] },
  { "name": "Canvas", "tag": "Canvas", "layer": "UI", "rect": {},
    "components": [ { "type": "Canvas", "renderMode": 1, "planeDistance": 100 },
                    { "type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1024, 768] } ],
    "children": [
      { "name": "Background", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        "components": [ { "type": "Image", "sprite": "Home/bg", "raycastTarget": false } ] },
      { "name": "Logo", "rect": { "anchoredPosition": [0, 150], "sizeDelta": [600, 200] },
        "components": [ { "type": "Image", "sprite": "UI/title" } ],
        "children": [ { "template": "Home/LogoArmature", "name": "Owl", "rect": { "anchoredPosition": [-330, 0] },
                        "overrides": [ { "path": "", "component": "Bone2D.Armature",
                                         "fields": { "m_AnimIndex": 1, "__AnimIndex": 1 } } ] } ] } ] },
  { "name": "Heroine", "position": [3.7, -3.3, 0],
    "components": [ { "type": "SkeletonAnimation", "skeletonData": "Home/Scene/HomeScene",
                      "animationName": "2standby", "loop": true } ] },
  { "name": "PlayParticle", "position": [0, -2.5, 0],
    "components": [
      { "type": "ParticleSystem",
        "main": { "duration": 1, "looping": true, "startLifetime": [0.6, 1], "startSpeed": [1.5, 3],
                  "startSize": [0.15, 0.3], "startColor": ["#FFEE58", "#FF7043"], "gravityModifier": 0.3 },
        "emission": { "rateOverTime": 40 },
        "shape": { "shapeType": "Circle", "radius": 0.3 } },
      { "type": "ParticleSystemRenderer", "material": "MotionSample/Sparkle" } ] } ] })";

// The same owl with the same animation override, but without the background, skeleton and
// particles, so its cost can be read apart from the home page's. The merged armature benchmark
// also uses it as its base scene.
const char* kOwlAlone = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
  { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas", "renderMode": 1, "planeDistance": 100 },
                                                  { "type": "CanvasScaler", "uiScaleMode": 1 } ],
    "children": [ { "template": "Home/LogoArmature", "name": "Owl",
                    "overrides": [ { "path": "", "component": "Bone2D.Armature",
                                     "fields": { "m_AnimIndex": 1, "__AnimIndex": 1 } } ] } ] } ] })";

// Members are destroyed in reverse order, so the renderer list and the camera reference go before
// the engine; keep the engine first.
struct Frame {
    std::unique_ptr<Engine> engine;
    Ref<Camera> camera;
    std::vector<Ref<Renderer>> renderers;
};

// Builds a running engine around one scene text. The benchmarks call it before their timed loop,
// so file writing, loading and warming up are not measured.
Frame Load(const char* sceneText) {
    app::RegisterAllTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    auto dir = std::filesystem::temp_directory_path() / "bone2d-bench";
    std::filesystem::create_directories(dir / "Scenes");
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before LoadNow reads it. Each call overwrites the file, which lets the benchmarks share
    // one scene name.
    std::ofstream(dir / "Scenes" / "Bench.scene.json") << sceneText;
    // The folder stays behind between calls and runs, so existing files must be overwritten;
    // without that option the copy would throw the second time.
    std::filesystem::copy(std::filesystem::path(GAME_ASSETS_DIR) / "Settings", dir / "Settings",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    EngineOptions o;
    o.dataDir = dir / "data";
    o.scenesDir = dir / "Scenes";
    o.resourceRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "Resources",
                       std::filesystem::path(GAME_ASSETS_DIR) / "Resources"};
    Frame f;
    f.engine = std::make_unique<Engine>(o);
    InstallEngineSystems(*f.engine);
    engine::SceneManager::Of(*f.engine).LoadNow("Bench");
    f.engine->StepFrames(30);  // everything started, the particles flowing
    f.camera = Camera::main();
    // Looked up once, after the warm-up frames, so renderers created while the scene starts are
    // included; any created later would not be in the list.
    f.renderers = FindObjectsOfType<Renderer>();
    return f;
}

void BM_HomePageFrameLogic(benchmark::State& state) {
    Frame f = Load(kHomeFrame);
    // A whole engine step is timed, so animation, skeleton and particles are measured together.
    for (auto _ : state) f.engine->Step();
    state.counters["renderers"] = static_cast<double>(f.renderers.size());
}
// In microseconds, the goal of 0.5 ms reads as 500.
BENCHMARK(BM_HomePageFrameLogic)->Unit(benchmark::kMicrosecond);

// The engine is not stepped inside the loop, so the scene stands still and each pass collects from
// the same state.
void BM_HomePageDrawItems(benchmark::State& state) {
    Frame f = Load(kHomeFrame);
    DrawCollector collector(*f.camera);
    for (auto _ : state) {
        // One collector serves all passes, and Start opens each of them for the camera before any
        // renderer adds to it.
        collector.Start(*f.camera);
        // The list holds references from load time, so each is tested before use; hidden renderers
        // are skipped.
        for (auto& r : f.renderers)
            if (r && r->isVisible()) r->CollectDraws(collector);
        // Uses the result so the compiler can't drop the collecting as dead work.
        benchmark::DoNotOptimize(collector.records().size());
    }
    state.counters["items"] = static_cast<double>(collector.records().size());
}
BENCHMARK(BM_HomePageDrawItems)->Unit(benchmark::kMicrosecond);

void BM_LogoOwlFrameLogic(benchmark::State& state) {
    Frame f = Load(kOwlAlone);
    for (auto _ : state) f.engine->Step();
}
BENCHMARK(BM_LogoOwlFrameLogic)->Unit(benchmark::kMicrosecond);

// A world armature of 30 slots of frame quads, merged into one mesh each frame; every other frame
// two slots change places by their offsets, so the depth sort runs too.
void BM_WorldArmatureMergedFrame(benchmark::State& state) {
    // The loaded scene supplies the engine, and its own owl keeps running, so each timed step
    // covers both armatures. Compare with BM_LogoOwlFrameLogic to estimate the share of the merged
    // one.
    Frame f = Load(kOwlAlone);
    auto set = Resources::Load<Bone2D::TextureFrames>("Home/LogoArmature/frames");
    auto go = GameObject::Create("world armature");
    auto armature = go->AddComponent<Bone2D::Armature>();
    armature->textureFrames = set;
    go->AddComponent<Animator>();
    auto slotsObject = GameObject::Create("slots");
    slotsObject->transform().SetParent(&go->transform(), false);
    for (int i = 0; i < 30; ++i) {
        auto slotObject = GameObject::Create("slot" + std::to_string(i));
        slotObject->transform().SetParent(&slotsObject->transform(), false);
        // Lays the slots out in 6 columns and 5 rows, 0.5 units apart; i / 6 is integer division.
        // Slot 0 lands at (-1.5, -1), slot 8 at (-0.5, -0.5) and slot 29 at (1, 1).
        slotObject->transform().SetLocalPosition({(i % 6) * 0.5f - 1.5f, (i / 6) * 0.5f - 1, 0});
        auto slot = slotObject->AddComponent<Bone2D::Slot>();
        slot->armature = armature;
        slot->zOrder = i;
        // Slots and attachments are both appended once per pass, so index i means the same slot in
        // both lists.
        armature->slots.push_back(slot);
        auto display = GameObject::Create("display");
        display->transform().SetParent(&slotObject->transform(), false);
        auto quad = display->AddComponent<Bone2D::SpriteFrame>();
        quad->m_pivot = {0.5f, 0.5f};
        quad->CreateQuad();
        // Frames are reused in turn when there are fewer than 30. The set must hold at least one,
        // as the index is taken modulo its size.
        quad->SetFrame(set->frames[static_cast<size_t>(i) % set->frames.size()]);
        armature->attachments.push_back(quad->meshRenderer());
    }
    // Comes after the loop, when the slot list is full and each slot has its zOrder; the mesh
    // component is added last, over finished slots and quads.
    armature->ResetSlotZOrder();
    go->AddComponent<Bone2D::ArmatureMesh>();
    f.engine->StepFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // On even frames both offsets are 0; on odd ones slot 3 gets 1 and slot 20 gets -1. The
        // values therefore change before every step, and no timed frame repeats the depths of the
        // one before.
        armature->slots[3]->m_z = static_cast<float>(frame % 2);
        armature->slots[20]->m_z = -static_cast<float>(frame % 2);
        ++frame;
        f.engine->Step();
    }
}
BENCHMARK(BM_WorldArmatureMergedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
