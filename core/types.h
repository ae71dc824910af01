// Registers the component classes of the application core.
#pragma once

void RegisterCoreGameTypes();
