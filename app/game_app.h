// The game executable's shell: paths, type registration, the first scene and the main loop.
#pragma once

#include <memory>

#include "app/app_options.h"
#include "engine/core/engine.h"

namespace app {

// Registers every component class and asset loader of the engine and the game.
void RegisterAllTypes();

// The engine options for a run: designer data, generated data and the user's data folder.
engine::EngineOptions MakeEngineOptions(const AppOptions& options);

// Runs the game; returns the process exit code.
int Run(const AppOptions& options);

}  // namespace app
