// Station tracking: which station the game's station-name routine shows, the show timing and
// the slide state. Everything here but the shared atomics runs on the game's render thread.
#pragma once

#include <stdint.h>

#include "display/shared_state.h"
#include "display/station_table.h"
#include "host/game_interface.h"

extern bool inNameDisplay;            // the game's station-name routine is running
extern bool nameCaptured;             // it printed at least once in this call
extern unsigned short* capturedText;  // the last text it printed
extern unsigned short* lastText;      // the text last classified, compared by address only
extern int32_t currentStation;        // StationTable row shown, -1 for none
extern uint32_t shownSince;           // game ms from which the show timing counts
extern uint32_t nameSeenAt;           // game ms of the last call that printed
extern uint32_t slideStart;           // game ms at which the latest slide began
extern float slideOffset;             // strip displacement at slideStart, in logo slots

// The order the strip steps through: rows 0-8, then MP3 when it is available (or is the
// station asked about), then off. Fills ring and returns its entry count, 10 or 11.
int BuildStationRing(int32_t station, int32_t ring[kStationCount]);

// Position of station in ring, -1 when it is not there.
int RingPosition(const int32_t ring[kStationCount], int count, int32_t station);

// Replaces CFont::PrintString: captures (and with HideText swallows) the station name's prints.
void HookedPrintString(float x, float y, unsigned short* text);

// Replaces cMusicManager::DisplayRadioStationName(): runs the game's routine, follows the
// station it printed, then draws the strip.
void HookedDisplayRadioStationName(cMusicManager* self);
