// The tween module: tweens and sequences.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterTweenTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallTweenSystems(Engine& engine);

}  // namespace engine
