#include "engine/audio/module.h"

namespace engine {

void RegisterAudioTypes() {}

void InstallAudioSystems(Engine&) {}

}  // namespace engine
