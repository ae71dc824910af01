// Painting hot path: one stroke segment per frame of 60 pen stamps into a 512 x 512 canvas, with its
// coverage meter over a 16-pixel grid (1024 points) measuring the same segment; and the same
// segment drawn by a dragged pen tool, which also reports its progress on the event bus.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/scribble_tool.h"
#include "tools/types.h"

namespace {

using namespace engine;

constexpr int kCanvas = 512;
constexpr int kPen = 32;
constexpr float kDamp = 0.02f;                  // a stamp every 0.64 pixels
constexpr float kSegment = kPen * kDamp * 60;   // 38.4 pixels: 60 stamps

struct Bench {
    std::unique_ptr<Engine> engine;
    Ref<RenderTexturePainter> painter;
    Ref<PaintCompleteChecker> meter;
    float x = 0, y = 16;  // the pen, in canvas pixels
    int direction = 1;

    bool Make() {
        RegisterEngineTypes();
        RegisterToolsGameTypes();
        Log::SetPrintLevel(LogLevel::Warning);
        EngineOptions o;
        o.graphics = GraphicsMode::Offscreen;
        o.dataDir = std::filesystem::temp_directory_path() / "paint-bench";
        engine = std::make_unique<Engine>(o);
        InstallEngineSystems(*engine);
        if (!engine->GetSystem<RenderSystem>()->device()) return false;

        auto cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 3.84f;
        auto go = GameObject::Create("canvas");
        painter = go->AddComponent<RenderTexturePainter>();
        painter->paintType = RenderTexturePainter::PaintType::Scribble;
        painter->useVectorGraphic = false;
        painter->drawLerpDamp = kDamp;
        auto pen = std::make_shared<Texture2D>(kPen, kPen);
        pen->SetPixels32(std::vector<Color32>(kPen * kPen, Color32{255, 255, 255, 255}));
        pen->Apply();
        painter->penTex = pen;
        painter->SetPaintShader(Shader::Find("Paint/Paint"));
        painter->SetScribbleShader(Shader::Find("Paint/Scribble"));
        painter->SetSourceTexture(std::make_shared<Texture2D>(kCanvas, kCanvas));
        painter->Init();
        meter = go->AddComponent<PaintCompleteChecker>();
        meter->checkData = ScribbleCheckData::Grid(Rect(-2.56f, -2.56f, 5.12f, 5.12f), {16, 16});
        engine->Step();  // the meter starts
        Segment();       // opens the stroke
        return true;
    }

    // The next point of a zigzag over the canvas, each step kSegment long, in world units.
    Vec3 NextPoint() {
        const float next = x + kSegment * static_cast<float>(direction);
        if (next > kCanvas || next < 0) {
            direction = -direction;
            y += kSegment;
            if (y > kCanvas) y -= kCanvas;
        } else {
            x = next;
        }
        return {(x - kCanvas / 2.0f) * 0.01f, (kCanvas / 2.0f - y) * 0.01f, 0};
    }

    // The next point to the painter and the meter.
    void Segment() {
        Vec3 screen = Camera::main()->WorldToScreenPoint(NextPoint());
        painter->Drawing(screen);
        meter->Drawing(screen);
        benchmark::DoNotOptimize(meter->Progress());
    }

    // A covered canvas starts over, so every frame measures against points that are left.
    void StartOverWhenCovered() {
        if (meter->Progress() < 0.95f) return;
        meter->Reset();
        painter->ClearCanvas();
    }
};

void Run(benchmark::State& state, bool countRaster, bool paint) {
    Bench b;
    if (!b.Make()) {
        state.SkipWithError("no GL device");
        return;
    }
    glFinish();
    for (auto _ : state) {
        if (paint) {
            b.Segment();
        } else {
            b.x += kSegment;  // the meter alone
            Vec3 s = Camera::main()->WorldToScreenPoint({(b.x - 256) * 0.01f, 0, 0});
            b.meter->Drawing(s);
            benchmark::DoNotOptimize(b.meter->Progress());
            if (b.x > kCanvas) b.x = 0, b.meter->EndDraw();
        }
        state.PauseTiming();
        if (!countRaster) glFinish();  // rasterising is the device's time, not the frame's submitting
        b.StartOverWhenCovered();
        state.ResumeTiming();
        if (countRaster) glFinish();
    }
    state.counters["stamps"] = 60;
    state.counters["points"] = static_cast<double>(b.meter->totalCount());
}

// A dragged pen on the canvas: each frame the drag's element moves to the next point and the
// pen paints, measures and reports there.
struct PenBench : Bench {
    Ref<UGUIDrag> drag;
    Ref<ScribbleTool> pen;

    bool MakePen() {
        if (!Make()) return false;
        auto go = GameObject::CreateUI("Pen");
        drag = go->AddComponent<UGUIDrag>();
        pen = go->AddComponent<ScribbleTool>();
        pen->scribbleMode = ScribbleTool::ScribbleMode::DragPen;
        pen->painterCanvas = painter;
        pen->check = meter;
        engine->Step();  // the drag and the pen start
        painter->EndDraw();
        meter->EndDraw();
        pen->OnDragToolBegin(*drag, nullptr);
        PenSegment();  // opens the stroke
        return true;
    }
    void PenSegment() {
        drag->dragTarget->SetPosition(NextPoint());
        pen->OnDragTool(*drag, nullptr);
    }
};

void RunPen(benchmark::State& state) {
    PenBench b;
    if (!b.MakePen()) {
        state.SkipWithError("no GL device");
        return;
    }
    glFinish();
    for (auto _ : state) {
        b.PenSegment();
        state.PauseTiming();
        glFinish();
        b.StartOverWhenCovered();
        state.ResumeTiming();
    }
    state.counters["stamps"] = 60;
    state.counters["points"] = static_cast<double>(b.meter->totalCount());
}

void BM_Stroke60StampsWithCoverage(benchmark::State& state) { Run(state, false, true); }
void BM_Stroke60StampsWithCoverageAndRaster(benchmark::State& state) { Run(state, true, true); }
void BM_CoverageOfOneSegment(benchmark::State& state) { Run(state, false, false); }
void BM_PenTool60StampsWithCoverage(benchmark::State& state) { RunPen(state); }

BENCHMARK(BM_Stroke60StampsWithCoverage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stroke60StampsWithCoverageAndRaster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoverageOfOneSegment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PenTool60StampsWithCoverage)->Unit(benchmark::kMicrosecond);

}  // namespace
