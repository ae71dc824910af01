#include "engine/tween/module.h"

namespace engine {

void RegisterTweenTypes() {}

void InstallTweenSystems(Engine&) {}

}  // namespace engine
