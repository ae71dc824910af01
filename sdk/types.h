// Registers the component classes of the advert and SDK bridge.
#pragma once

void RegisterSdkGameTypes();
