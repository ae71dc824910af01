/*
 * Registers an Application, built from the engine's options, as its service.
 */
#include "engine/app/module.h"

#include "engine/app/application.h"
#include "engine/core/engine.h"

namespace engine {

void InstallAppServices(Engine& engine) { engine.AddService(std::make_unique<Application>(engine)); }

}  // namespace engine
