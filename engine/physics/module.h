// The physics module: 2D colliders, overlap and ray queries, trigger messages.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterPhysicsTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallPhysicsSystems(Engine& engine);

}  // namespace engine
