// Station tracking: which station the game's station-name routine shows, the show timing and
// the slide state. Everything here but the shared atomics runs on the game's render thread.
#pragma once

#include <stdint.h>

#include "display/shared_state.h"
#include "display/station_table.h"
#include "host/game_interface.h"
#include "startup/hooks.h" // HookedPrintString

extern bool inNameDisplay;            // the game's station-name routine is running
extern bool nameCaptured;             // it printed at least once in this call
extern unsigned short* capturedText;  // the last text it printed
extern unsigned short* lastText;      // the text last classified, compared by address only
extern int32_t currentStation;        // StationTable row shown, -1 for none
extern uint32_t shownSince;           // game ms from which the show timing counts
extern uint32_t nameSeenAt;           // game ms of the last call that printed
extern uint32_t slideStart;           // game ms at which the latest slide began
extern float slideOffset;             // strip displacement at slideStart, in logo slots

// Whether the ring around station holds the MP3 entry: station is MP3, or the game reports
// the MP3 channel available. The game's answer may change any frame, so this asks it anew.
bool RingHasMp3(int32_t station);

// After the game's station-name routine, one of these two follows what it did: NameSeen when
// it printed (nameCaptured), NameNotSeen when it printed nothing. They update the station, the
// show timing and the slide. NameNotSeen sets nameFade below 1 while the name fades, and
// returns false when the tracking resets: the strip is then not drawn in this frame.
void NameSeen(uint32_t now);
bool NameNotSeen(uint32_t now, float* nameFade);
