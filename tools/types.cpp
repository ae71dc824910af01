#include "tools/types.h"

#include "engine/core/bind.h"

void RegisterToolsGameTypes() {
    [[maybe_unused]] engine::Registry& r = engine::Registry::Get();
}
