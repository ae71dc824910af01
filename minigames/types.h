// Registers the component classes of the mini-game popups.
#pragma once

void RegisterMinigamesGameTypes();
