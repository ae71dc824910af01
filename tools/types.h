// Registers the component classes of the touch, drag and tool kit.
#pragma once

void RegisterToolsGameTypes();
