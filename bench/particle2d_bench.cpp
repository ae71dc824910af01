// The game's 2D particle emitter at its pool limit: one frame's step (ageing, emission, the quads
// and the mesh) of 2,000 living particles with textured, turning, colour-fading quads, in the
// world space of a moving emitter. Goal: at most 0.5 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/engine_types.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "ui/particle_2d.h"

namespace {

using namespace engine;

void BM_Particle2DStepAtPoolLimit(benchmark::State& state) {
    RegisterEngineTypes();
    Log::SetPrintLevel(LogLevel::Warning);
    EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "particle2d-bench";
    Engine engine(o);
    InstallEngineSystems(engine);
    auto holder = GameObject::Create("Sparks");
    holder->transform().SetLocalScale({0.01f, 0.01f, 1});

    Particle2DConfig c;
    c.texture = std::make_shared<Texture2D>(32, 32);
    c.maxParticles = static_cast<int>(state.range(0));
    c.lifespan = 2;
    c.lifespanVariance = 0.5f;
    c.endRotation = 3;
    c.endRotationVariance = 1;
    c.gravityY = -200;
    c.radialAcceleration = 20;
    c.tangentialAcceleration = 10;
    Particle2D emitter;
    emitter.Init(holder->transform(), true);
    emitter.SetParticle2DConfigVO(c, false);
    emitter.Populate(c.maxParticles);

    const float frame = 1.0f / 60;
    float x = 0;
    for (auto _ : state) {
        x = x > 3 ? -3 : x + 0.01f;
        holder->transform().SetPosition({x, 0, 0});
        emitter.AdvanceTime(frame);
        benchmark::DoNotOptimize(emitter.mesh()->vertices.data());
    }
    state.counters["live"] = emitter.numParticles();
}
BENCHMARK(BM_Particle2DStepAtPoolLimit)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
