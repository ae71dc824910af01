/*
 * Adds the main-thread queue and the two advert placeholders to the engine's type registry, each
 * with engine::Component as its base.
 */
#include "platform/types.h"

#include "engine/data/bind.h"
#include "platform/advert_placeholder.h"
#include "platform/main_thread_queue.h"

void RegisterPlatformTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<platform::MainThreadQueue, engine::Component>();
    r.Register<platform::AdvertPlaceholder, engine::Component>();
    r.Register<platform::BannerPlaceholder, engine::Component>();
}
