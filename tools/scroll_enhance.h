// A component type that scenes carry; it has no behaviour.
#pragma once

#include "engine/core/component.h"

class ScrollEnhance : public engine::Component {};
