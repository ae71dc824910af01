/*
 * Enters the mini-game popups in the engine's registry, each with its base class: MiniGamePopUp
 * first, on top of BasePopUp, then the concrete popups on top of MiniGamePopUp. A new mini-game
 * popup needs its own line here.
 */
#include "minigames/types.h"

#include "engine/data/bind.h"
#include "minigames/make_contactlenses_popup.h"
#include "minigames/make_eyewash_popup.h"
#include "minigames/make_conch_popup.h"
#include "minigames/make_magic_popup.h"
#include "minigames/make_crystal_popup.h"
#include "minigames/make_stars_popup.h"
#include "minigames/mini_game_pop_up.h"

void RegisterMinigamesGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<MiniGamePopUp, BasePopUp>();
    // level 1
    r.Register<MakeContactlensesPopup, MiniGamePopUp>();
    r.Register<MakeEyewashPopup, MiniGamePopUp>();
    r.Register<MakeConchPopup, MiniGamePopUp>();
    r.Register<MakeMagicPopup, MiniGamePopUp>();
    r.Register<MakeCrystalPopup, MiniGamePopUp>();
    // the level test scene's mini-game
    r.Register<MakeStarsPopup, MiniGamePopUp>();
}
