// The system that advances every active, enabled particle system once a frame, in the update
// phase, by the frame's game time (so a time scale of 0 holds them).
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace engine {

class ParticleSystem;

class ParticleSimulationSystem : public System {
public:
    void OnUpdate(Engine& engine) override;

    // Called by a particle system when it is enabled; it stays listed until it is disabled or gone.
    void Add(ParticleSystem& system);
    size_t listedCount() const { return m_systems.size(); }

private:
    std::vector<Ref<ParticleSystem>> m_systems;
};

}  // namespace engine
