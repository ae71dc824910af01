// Particle systems made for exact tests: stopped, at the origin, seeded, emitting nothing by
// themselves, with motionless particles that live 1 s; each test turns on what it checks.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "test_fixture.h"

namespace enginetest {

class ParticlesTest : public EngineTest {
protected:
    engine::Ref<engine::ParticleSystem> MakeSystem(const std::string& name = "fx", engine::Transform* parent = nullptr) {
        using namespace engine;
        E();
        auto go = GameObject::Create(name);
        if (parent) go->transform().SetParent(parent, false);
        auto ps = go->AddComponent<ParticleSystem>();
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ParticleMainModule& m = ps->main();
        m.startLifetime = 1;
        m.startSpeed = 0;
        m.startSize = 1;
        ps->emission().rateOverTime = 0;
        ps->shape().enabled = false;
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 7;
        return ps;
    }

    static void AddBurst(engine::ParticleSystem& ps, float time, engine::ParticleValue count, int cycles = 1, float interval = 0.01f) {
        engine::ParticleBurst b;
        b.time = time;
        b.count = count;
        b.cycles = cycles;
        b.interval = interval;
        ps.emission().bursts.push_back(b);
    }

    std::vector<engine::ParticleDrawData> Draw(const engine::ParticleSystem& ps) {
        std::vector<engine::ParticleDrawData> out;
        ps.GetDrawData(out);
        return out;
    }
};

}  // namespace enginetest
