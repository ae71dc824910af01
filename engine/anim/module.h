// The anim module: the keyframe animation controller and the skeletal runtime.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterAnimationTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallAnimationSystems(Engine& engine);

}  // namespace engine
