// The app module: the application services (platform, frame rate, quitting, addresses, folders,
// the screen).
#pragma once

namespace engine {

class Engine;

// Adds the application to a new engine (called first by InstallEngineSystems).
void InstallAppServices(Engine& engine);

}  // namespace engine
