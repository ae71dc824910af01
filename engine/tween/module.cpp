/*
 * Gives an engine its own TweenSystem on install; the type registration registers nothing.
 */
#include "engine/tween/module.h"

#include "engine/core/engine.h"
#include "engine/tween/tween_core.h"

namespace engine {

void RegisterTweenTypes() {}

void InstallTweenSystems(Engine& engine) { engine.AddSystem(std::make_unique<detail::TweenSystem>()); }

}  // namespace engine
