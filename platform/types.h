// Registers the component classes of the platform stand-ins.
#pragma once

void RegisterPlatformTypes();
