#include "engine/physics/module.h"

namespace engine {

void RegisterPhysicsTypes() {}

void InstallPhysicsSystems(Engine&) {}

}  // namespace engine
