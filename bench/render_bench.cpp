// Drawing hot paths: many sprites of one texture through a camera, and brush strokes painted into
// a render texture with immediate-mode quads.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

// Times two drawing paths on an offscreen engine: a full RenderAll over 5,000 sprites sharing one
// texture, and 60 textured quads drawn directly into a render texture. Both benchmarks get their
// engine from MakeEngine, take its RenderSystem and stop with an error when there is no GL device.
// They treat glFinish differently: the sprite benchmark keeps it out of the timing, the brush
// benchmark counts it.
std::unique_ptr<Engine> MakeEngine() {
    RegisterEngineTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    EngineOptions o;
    o.graphics = GraphicsMode::Offscreen;
    o.dataDir = std::filesystem::temp_directory_path() / "render-bench";
    auto e = std::make_unique<Engine>(o);
    InstallEngineSystems(*e);
    return e;
}

std::shared_ptr<Texture2D> White(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    // The count is widened to size_t before multiplying; a size of 32 gives 1,024 opaque white
    // pixels.
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(size) * size, Color32{255, 255, 255, 255}));
    t->Apply();
    return t;
}

void BM_Sprites5000(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* rs = engine->GetSystem<RenderSystem>();
    if (!rs->device()) {
        state.SkipWithError("no GL device");
        // After SkipWithError the function must return before any drawing, since everything below
        // needs the device.
        return;
    }
    auto cam = GameObject::Create("cam");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 3.84f;
    auto sprite = Sprite::Create(White(32), {0, 0, 32, 32});
    for (int i = 0; i < 5000; ++i) {
        auto go = GameObject::Create("s");
        // Integer division makes a grid of 100 columns by 50 rows. Sprite 4,999 is column 99, row
        // 49, at x 4.9 and y 3.65, within the camera's 3.84. Depth cycles through seven values
        // from 0 to 0.06.
        go->transform().SetPosition({(i % 100) * 0.1f - 5, (i / 100) * 0.15f - 3.7f, (i % 7) * 0.01f});
        auto sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(sprite);
        sr->SetColor({(i % 3) / 2.0f, 0.5f, 1, 0.8f});
    }
    // One untimed frame, finished on the device, keeps first-use work out of the first measured
    // iteration.
    rs->RenderAll();
    glFinish();
    uint64_t calls = 0;
    for (auto _ : state) {
        uint64_t before = rs->stats().drawCalls;
        rs->RenderAll();
        // The counter is read before and after, so the difference belongs to this frame alone; the
        // value reported is that of the last iteration.
        calls = rs->stats().drawCalls - before;
        state.PauseTiming();
        glFinish();  // rasterising is the device's time, not the frame's building and submitting
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = static_cast<double>(calls);
    state.counters["sprites"] = 5000;
}
BENCHMARK(BM_Sprites5000)->Unit(benchmark::kMillisecond);

void BM_Brush60QuadsInto512(benchmark::State& state) {
    auto engine = MakeEngine();
    auto* rs = engine->GetSystem<RenderSystem>();
    if (!rs->device()) {
        state.SkipWithError("no GL device");
        return;
    }
    auto canvas = std::make_shared<RenderTexture>(512, 512);
    auto pen = std::make_shared<Material>(Shader::Find("Paint/Paint"));
    pen->SetFloat("_BlendSrc", 5);
    pen->SetFloat("_BlendDst", 10);
    pen->SetColor("_Color", {1, 0, 0, 1});
    pen->SetFloat("_Cutoff", 0.01f);
    auto brush = White(32);
    int frame = 0;
    for (auto _ : state) {
        GL::PushMatrix();
        GL::LoadPixelMatrix(0, 512, 512, 0);
        RenderTexture::SetActive(canvas);
        pen->SetPass(0);
        for (int i = 0; i < 60; ++i) {
            // The modulus keeps each 32-pixel quad inside the 512-pixel canvas, as 479 + 32 = 511.
            // Neighbouring quads are 8 pixels apart in x and so overlap like a stroke, and the
            // frame number shifts the stroke each iteration.
            float x = static_cast<float>((frame * 7 + i * 8) % 480), y = static_cast<float>((frame * 3 + i * 5) % 480);
            Graphics::DrawTexture({x, y, 32, 32}, brush.get(), pen.get());
        }
        RenderTexture::SetActive(nullptr);
        GL::PopMatrix();
        glFinish();  // painting cost included: the strokes must land this frame
        ++frame;
    }
    state.counters["quadsPerFrame"] = 60;
}
BENCHMARK(BM_Brush60QuadsInto512)->Unit(benchmark::kMicrosecond);

}  // namespace
