// Registers the engine's own component classes and asset loaders (idempotent). The app and every
// test program call it before making an engine.
#pragma once

namespace engine {

void RegisterEngineTypes();

}  // namespace engine
