// The engine's modules in one place. The app and every test program call RegisterEngineTypes once
// (it is idempotent) and InstallEngineSystems on each new engine.
#pragma once

namespace engine {

class Engine;

// Registers the component classes and asset loaders of every engine module.
void RegisterEngineTypes();
// Adds the systems of every engine module (drawing, input, physics, tweens, sound, ...) to an engine.
void InstallEngineSystems(Engine& engine);

}  // namespace engine
