#include "minigames/types.h"

#include "engine/data/bind.h"
#include "minigames/make_stars_popup.h"
#include "minigames/mini_game_pop_up.h"

void RegisterMinigamesGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<MiniGamePopUp, BasePopUp>();
    // the level test scene's mini-game
    r.Register<MakeStarsPopup, MiniGamePopUp>();
}
