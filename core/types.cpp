#include "core/types.h"

#include "core/audio_manager.h"
#include "core/director.h"
#include "core/messenger.h"
#include "engine/core/bind.h"

void RegisterCoreGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<MessengerHelper, engine::Component>();
    r.Register<Director, engine::Component>();
    r.Register<AudioManager, engine::Component>();
}
