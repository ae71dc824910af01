// Screen capture: photographing a full 1024 x 768 picture through the capture camera, from the
// layer swap to the picture handed to its output.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <filesystem>

#include "core/screen_capture_rect.h"
#include "core/types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

void BM_CaptureScreen1024x768(benchmark::State& state) {
    RegisterEngineTypes();
    RegisterCoreGameTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    EngineOptions o;
    // Capturing needs a real graphics device, so this benchmark asks for offscreen rendering;
    // where no device can be had it reports an error and returns before the loop.
    o.graphics = GraphicsMode::Offscreen;
    o.dataDir = std::filesystem::temp_directory_path() / "capture-bench";
    Engine engine(o);
    InstallEngineSystems(engine);
    if (!engine.GetSystem<RenderSystem>()->device()) {
        state.SkipWithError("no GL device");
        return;
    }
    LayerMask::SetLayerName(8, "ScreenShot");

    auto main = GameObject::Create("Main Camera");
    main->SetTag("MainCamera");
    main->transform().SetPosition({0, 0, -10});
    main->AddComponent<Camera>();
    auto shot = GameObject::Create("CaptureCamera");
    shot->transform().SetPosition({0, 0, -10});
    auto camera = shot->AddComponent<Camera>();
    // Bit 8 is the layer named ScreenShot above, so this camera sees only objects on that layer.
    camera->cullingMask = 1 << 8;
    camera->clearFlags = CameraClearFlags::Depth;
    // Disabled, the camera takes no part in normal frames and is left for the capture to use.
    camera->SetEnabled(false);

    auto picture = std::make_shared<Texture2D>(1024, 768);
    std::vector<Color32> pixels(1024 * 768);
    // The channels repeat every 251 and 241 pixels, neither of which divides the width of 1024, so
    // rows differ: the second starts at red 20 and green 60.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {uint8_t(i % 251), uint8_t(i % 241), 200, 255};
    picture->SetPixels32(pixels);
    // SetPixels32 fills only the texture's pixel copy; Apply sends it on for drawing.
    picture->Apply();
    auto target = GameObject::Create("Picture");
    target->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(picture, {0, 0, 1024, 768}));

    auto capture = GameObject::Create("Capture")->AddComponent<ScreenCaptureRect>();
    capture->renderCamera = camera;
    // 1024 x 768 pixels at 100 to a unit, so the captured area matches the whole picture.
    capture->captureSize = {10.24f, 7.68f};
    capture->outPutSprite = GameObject::Create("Output")->AddComponent<SpriteRenderer>();
    capture->AddCaptureTarget(&target->transform());

    for (auto _ : state) {
        auto photo = capture->Capture();
        benchmark::DoNotOptimize(photo);
    }
    state.counters["pixels"] = 1024 * 768;
}
BENCHMARK(BM_CaptureScreen1024x768)->Unit(benchmark::kMillisecond);

}  // namespace
