// Registers the component classes of the game program itself (the built-in player).
#pragma once

void RegisterAppTypes();
