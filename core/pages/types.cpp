/*
 * Enters the page component classes in the engine's registry, each paired with its base class: the
 * page managers under GamePageManager, the others directly under Component.
 */
#include "core/pages/types.h"

#include "core/pages/home_page_manager.h"
#include "core/pages/logo_controller.h"
#include "core/pages/map_page_manager.h"
#include "engine/data/bind.h"

void RegisterPagesGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<HomePageManager, GamePageManager>();
    r.Register<LogoController, engine::Component>();
    r.Register<MapPageManager, GamePageManager>();
    r.Register<MapPageViewController, engine::Component>();
    r.Register<MapUIController, engine::Component>();
}
