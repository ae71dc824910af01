#include "engine/particles/module.h"

namespace engine {

void RegisterParticlesTypes() {}

void InstallParticlesSystems(Engine&) {}

}  // namespace engine
