#include "core/pages/types.h"

#include "core/pages/home_page_manager.h"
#include "engine/data/bind.h"

void RegisterPagesGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<HomePageManager, GamePageManager>();
}
