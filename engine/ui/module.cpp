#include "engine/ui/module.h"

namespace engine {

void RegisterUiTypes() {}

void InstallUiSystems(Engine&) {}

}  // namespace engine
