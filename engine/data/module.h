// The data module: the class binder's data-file side, scenes and templates, the packaged
// resources, the preferences.
#pragma once

namespace engine {

class Engine;

// Registers the module's asset loaders (templates, texts; called once by RegisterEngineTypes).
void RegisterDataTypes();
// Adds the module's services to a new engine: the resources, the preferences and the scenes
// (called by InstallEngineSystems, after the application's).
void InstallDataServices(Engine& engine);

}  // namespace engine
