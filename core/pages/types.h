// Registers the component classes of the page managers above the UI and the tool kit.
#pragma once

void RegisterPagesGameTypes();
