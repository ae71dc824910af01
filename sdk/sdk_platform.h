// Whether the game runs on a phone (Android or iPhone), where the SDK scripts reach the maker's SDK;
// elsewhere every script operation does nothing and answers its neutral value.
#pragma once

#include "engine/app/application.h"

inline bool IsPhonePlatform() { return engine::Application::isMobilePlatform(); }
