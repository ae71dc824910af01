#include "engine/render/module.h"

namespace engine {

void RegisterRenderTypes() {}

void InstallRenderSystems(Engine&) {}

}  // namespace engine
