// The frame's entry: the replacement of the game's station-name routine, which the game runs
// once per drawn frame while it shows the station's name.
#pragma once

#include "host/game_interface.h"

// Replaces cMusicManager::DisplayRadioStationName(): runs the game's routine, follows the
// station it printed, then draws the strip.
void HookedDisplayRadioStationName(cMusicManager* self);
