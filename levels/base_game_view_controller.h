// The base of every level's view controller, on the scene object "GameView". The level Parts
// complete it; the page manager only keeps it.
#pragma once

#include "ui/base_view.h"

class BaseGameViewController : public BaseView {};
