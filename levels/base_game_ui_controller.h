// The base of every level's UI controller, on the scene object "Canvas". The level Parts complete
// it; the page manager only keeps it.
#pragma once

#include "engine/core/component.h"

class BaseGameUIController : public engine::Component {};
