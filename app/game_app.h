// The game executable's shell: paths, type registration, the first scene and the main loop.
#pragma once

#include <memory>
#include <string>

#include "app/app_options.h"
#include "engine/core/engine.h"

namespace app {

// Registers every component class and asset loader of the engine and the game.
void RegisterAllTypes();

// The engine options for a run: designer data, generated data and the user's data folder.
engine::EngineOptions MakeEngineOptions(const AppOptions& options);

// Shows one object template alone in the scene "TemplatePreview" (a camera and a UI canvas): a UI
// template without a canvas of its own under that canvas, any other at the top. False, with a
// logged error, when the template cannot be shown.
bool ShowTemplate(engine::Engine& engine, const std::string& path);

// Runs the game; returns the process exit code.
int Run(const AppOptions& options);

}  // namespace app
