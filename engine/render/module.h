// The render module: cameras, sprites, materials, render textures, meshes, the window and the GL device.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterRenderTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallRenderSystems(Engine& engine);

}  // namespace engine
