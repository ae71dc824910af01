/*
 * Hooks the particles module into the engine: one function records its two component classes with
 * their base classes in the type registry, the other gives an engine its own simulation system.
 */
#include "engine/particles/module.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/data/bind.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_simulation.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"

namespace engine {

void RegisterParticlesTypes() {
    Registry& r = Registry::Get();
    r.Register<ParticleSystem, Component>();
    r.Register<ParticleSystemRenderer, Renderer>();
}

void InstallParticlesSystems(Engine& engine) { engine.AddSystem(std::make_unique<ParticleSimulationSystem>()); }

}  // namespace engine
