// Registers the component classes of the page managers that use the UI and the tools.
#pragma once

void RegisterPagesGameTypes();
