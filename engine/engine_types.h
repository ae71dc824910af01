// The engine's modules in one place: the top of the engine layer, the one part that depends on
// every module. The app and every test program call RegisterEngineTypes once (it is idempotent) and
// InstallEngineSystems on each new engine.
#pragma once

namespace engine {

class Engine;

// Registers the component classes and asset loaders of every engine module.
void RegisterEngineTypes();
// Adds the services (application, resources, preferences, scenes) and the systems (drawing, input,
// physics, tweens, sound, ...) of every engine module to a new engine.
void InstallEngineSystems(Engine& engine);

}  // namespace engine
