#include "levels/types.h"

#include "engine/data/bind.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"

void RegisterLevelsGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<BaseGameViewController, BaseView>();
    r.Register<BaseGameUIController, engine::Component>();
}
