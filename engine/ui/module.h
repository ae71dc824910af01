// The ui module: the UI canvas, its graphics, layouts and the pointer event system.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterUiTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallUiSystems(Engine& engine);

}  // namespace engine
