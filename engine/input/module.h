// The input module: mouse, touch, keys and accelerometer polling, and test injection.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterInputTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallInputSystems(Engine& engine);

}  // namespace engine
