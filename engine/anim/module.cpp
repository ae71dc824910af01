#include "engine/anim/module.h"

namespace engine {

void RegisterAnimationTypes() {}

void InstallAnimationSystems(Engine&) {}

}  // namespace engine
