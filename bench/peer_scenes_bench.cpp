// The two scenes that bench/compare runs beside other engines' versions of the same work
// (/work/shared/peers): each iteration is one whole frame, timed on the wall clock.
//   PeerLogic   10,000 objects under one root, each with its own update component that moves its
//               transform, turns it by 90 degrees a second and turns its velocity round every
//               second; steps of 1/60 s; nothing drawn.
//   PeerDraw    5,000 sprites of one 64 x 64 texture, each moved 1 px and turned 0.02 rad a frame,
//               drawn in a 1024 x 768 window (Xvfb under bench/compare) with vsync off, the swap
//               included; the counters give the draw calls of a frame.
//   PeerDrawEngineCpu  the same frame, offscreen when there is no display, split into whose work it
//               is. Its time is the engine's own: the update, collecting (world matrices, corners,
//               the vertex stream), sorting, batching and the upload, up to the draw call; the
//               counter updateMs is the update's share. The counter submitMs is the time inside
//               the draw call, the driver's work (a software rasterizer shades the vertices and
//               bins the triangles there, on the calling thread); the rasterizing that follows
//               (waited for with glFinish) and the frame's end (swap and fence) are in neither.
// N and F in the environment set the object count and a fixed number of frames (as for the peers).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time spent inside glDrawElements and the number of calls, summed over the run.
Clock::duration g_submitTime{};
uint64_t g_submitCalls = 0;

}  // namespace

// The program's own glDrawElements comes before the driver's (the engine is linked in statically):
// it times the driver's.
extern "C" GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    using Fn = void (*)(GLenum, GLsizei, GLenum, const void*);
    static const Fn driver = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glDrawElements"));
    const Clock::time_point start = Clock::now();
    driver(mode, count, type, indices);
    g_submitTime += Clock::now() - start;
    ++g_submitCalls;
}

namespace {

using namespace engine;

int FromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// One object's own behaviour: the same update as the peers' movers.
class PeerMover : public Component {
public:
    float vx = 1, vy = 0.5f, angle = 0, timer = 0;
    void Update() override {
        const float dt = Time::deltaTime();
        Transform& t = transform();
        Vec3 p = t.localPosition();
        t.SetLocalPosition({p.x + vx * dt, p.y + vy * dt, p.z});
        angle += 90.0f * dt;
        if (angle >= 360.0f) angle -= 360.0f;
        t.SetLocalEulerAngles({0, 0, angle});
        timer += dt;
        if (timer > 1) {
            timer = 0;
            vx = -vx;
        }
    }
};

void BM_PeerLogic(benchmark::State& state) {
    RegisterEngineTypes();
    Log::SetPrintLevel(LogLevel::Error);
    Engine e{EngineOptions{}};
    const int n = FromEnv("N", 10000);
    auto root = GameObject::Create("Main");
    for (int i = 0; i < n; ++i) {
        auto go = GameObject::Create("o");
        go->transform().SetParent(&root->transform(), false);
        go->transform().SetLocalPosition({static_cast<float>(i % 100), i / 100.0f, 0});
        go->AddComponent<PeerMover>();
    }
    e.Step();
    for (auto _ : state) e.Step();
    state.counters["objects"] = n;
}

// The sprites' motion, in one update as the peers do it: 1 px along x (wrapping at the window's
// width) and 0.02 rad a frame.
class SpriteSwarm : public Component {
public:
    std::vector<Ref<Transform>> sprites;
    std::vector<float> angles;
    void Update() override {
        for (size_t i = 0; i < sprites.size(); ++i) {
            Transform& t = *sprites[i];
            Vec3 p = t.localPosition();
            t.SetLocalPosition({std::fmod(p.x + 0.01f, 10.24f), p.y, p.z});
            angles[i] += 0.02f * kRad2Deg;
            t.SetLocalEulerAngles({0, 0, angles[i]});
        }
    }
};

std::shared_ptr<Texture2D> Gradient64() {
    std::vector<Color32> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) pixels[static_cast<size_t>(y) * 64 + x] = Color32::From({x / 64.0f, y / 64.0f, 0.5f, 1});
    auto t = std::make_shared<Texture2D>(64, 64);
    t->SetPixels32(pixels);
    t->Apply();
    return t;
}

struct DrawScene {
    std::unique_ptr<Engine> engine;
    RenderSystem* rs = nullptr;
    Ref<SpriteSwarm> swarm;
};

// A window when there is a display (bench/compare runs it under Xvfb), else the offscreen surface.
DrawScene MakeDrawScene() {
    RegisterEngineTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    EngineOptions o;
    o.graphics = std::getenv("DISPLAY") ? GraphicsMode::Window : GraphicsMode::Offscreen;
    o.vsync = false;
    o.dataDir = std::filesystem::temp_directory_path() / "peer-bench";
    DrawScene s;
    s.engine = std::make_unique<Engine>(o);
    InstallEngineSystems(*s.engine);
    s.rs = s.engine->GetSystem<RenderSystem>();
    if (!s.rs->device()) return s;
    // 100 pixels per unit with the origin at the bottom-left of the window.
    auto cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({5.12f, 3.84f, -10});
    cam->AddComponent<Camera>()->orthographicSize = 3.84f;
    auto sprite = Sprite::Create(Gradient64(), {0, 0, 64, 64});
    auto root = GameObject::Create("Main");
    s.swarm = root->AddComponent<SpriteSwarm>();
    const int n = FromEnv("N", 5000);
    for (int i = 0; i < n; ++i) {
        auto go = GameObject::Create("s");
        go->transform().SetParent(&root->transform(), false);
        go->transform().SetLocalPosition({((i * 37) % 1024) * 0.01f, 7.68f - ((i * 53) % 768) * 0.01f, 0});
        go->AddComponent<SpriteRenderer>()->SetSprite(sprite);
        s.swarm->sprites.emplace_back(&go->transform());
        s.swarm->angles.push_back(0);
    }
    s.engine->Step();
    return s;
}

void BM_PeerDraw(benchmark::State& state) {
    DrawScene s = MakeDrawScene();
    if (!s.rs->device()) {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state) s.engine->Step();
    state.counters["drawCalls"] = static_cast<double>(s.rs->stats().frameDrawCalls);
    state.counters["sprites"] = static_cast<double>(s.swarm->sprites.size());
}

void BM_PeerDrawEngineCpu(benchmark::State& state) {
    DrawScene s = MakeDrawScene();
    if (!s.rs->device()) {
        state.SkipWithError("no GL device");
        return;
    }
    using Seconds = std::chrono::duration<double>;
    const Clock::duration submitBefore = g_submitTime;
    const uint64_t callsBefore = g_submitCalls;
    Clock::duration updateTime{};
    for (auto _ : state) {
        const Clock::duration submitStart = g_submitTime;
        const Clock::time_point start = Clock::now();
        s.swarm->Update();
        const Clock::time_point updated = Clock::now();
        s.rs->RenderAll();
        const Clock::duration frame = Clock::now() - start;
        updateTime += updated - start;
        state.SetIterationTime(Seconds(frame - (g_submitTime - submitStart)).count());
        glFinish();  // the rasterizer's share, outside both
        s.rs->OnEndFrame(*s.engine);  // the swap and the fence, as the game ends a frame
    }
    if (g_submitCalls == callsBefore) {
        state.SkipWithError("the draw calls did not pass through this program's glDrawElements");
        return;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["submitMs"] = std::chrono::duration<double, std::milli>(g_submitTime - submitBefore).count() / frames;
    state.counters["drawCalls"] = static_cast<double>(g_submitCalls - callsBefore) / frames;
    state.counters["updateMs"] = std::chrono::duration<double, std::milli>(updateTime).count() / frames;
}

// F in the environment fixes the frames of each run, as the peers count them.
benchmark::internal::Benchmark* Frames(benchmark::internal::Benchmark* b) {
    if (int f = FromEnv("F", 0)) b->Iterations(f);
    return b->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] auto* const kLogic = Frames(benchmark::RegisterBenchmark("PeerLogic", BM_PeerLogic))->UseRealTime();
[[maybe_unused]] auto* const kDraw = Frames(benchmark::RegisterBenchmark("PeerDraw", BM_PeerDraw))->UseRealTime();
[[maybe_unused]] auto* const kDrawCpu =
    Frames(benchmark::RegisterBenchmark("PeerDrawEngineCpu", BM_PeerDrawEngineCpu))->UseManualTime();

}  // namespace
