/*
 * Adds the input system to an engine; this module has no types to register.
 */
#include "engine/input/module.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"

namespace engine {

void RegisterInputTypes() {}

void InstallInputSystems(Engine& engine) { engine.AddSystem(std::make_unique<InputSystem>()); }

}  // namespace engine
