// The home page's manager. The page itself (buttons, animations, the quit question) comes with the
// home page; for now it preloads, removes the loading overlay and shows its title.
#pragma once

#include "core/game_page_manager.h"

class HomePageManager : public GamePageManager {};
