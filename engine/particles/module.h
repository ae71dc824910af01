// The particles module: the particle system and its renderer.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterParticlesTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallParticlesSystems(Engine& engine);

}  // namespace engine
