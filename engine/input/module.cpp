#include "engine/input/module.h"

namespace engine {

void RegisterInputTypes() {}

void InstallInputSystems(Engine&) {}

}  // namespace engine
