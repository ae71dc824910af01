// Designer-wired events whose callbacks take one or two scene objects.
#pragma once

#include "engine/core/events.h"
#include "engine/core/game_object.h"

using GameEventExt1 = engine::Event<engine::Ref<engine::GameObject>>;
using GameEventExt2 = engine::Event<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>;
