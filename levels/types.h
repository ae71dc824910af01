// Registers the component classes of the levels and the ending.
#pragma once

void RegisterLevelsGameTypes();
