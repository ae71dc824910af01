#include "engine/particles/particle_simulation.h"

#include "engine/particles/particle_system.h"

namespace engine {

void ParticleSimulationSystem::Add(ParticleSystem& system) { m_systems.emplace_back(&system); }

void ParticleSimulationSystem::OnUpdate(Engine& engine) {
    const float dt = engine.time().deltaTime;
    // Systems enabled during this pass join at the end and step from the next frame.
    const size_t n = m_systems.size();
    for (size_t i = 0; i < n; ++i) {
        ParticleSystem* ps = m_systems[i].get();
        if (!ps) continue;
        if (!ps->isActiveAndEnabled()) {
            ps->m_registered = false;
            m_systems[i].Reset();
            continue;
        }
        Engine::Guard(ps, "particle step", [&] { ps->Step(dt); });
    }
    std::erase_if(m_systems, [](const Ref<ParticleSystem>& r) { return !r; });
}

}  // namespace engine
