// Registers the component classes of the UI framework.
#pragma once

void RegisterUiGameTypes();
