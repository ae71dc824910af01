// The audio module: sound clips, sources and the listener volume.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterAudioTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallAudioSystems(Engine& engine);

}  // namespace engine
