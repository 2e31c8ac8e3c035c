// The logo strip: layout, touch geometry, show timing, fades, the slide and the draw calls.
#pragma once

#include <stdint.h>

#include "display/station_table.h"
#include "display/strip_layout.h"
#include "host/game_interface.h"

// Runs once per frame, after the station tracking. now is the frame's game time, nameFade 1
// while the name is printed and falling to 0 as it goes.
void DrawLogoStrip(uint32_t now, float nameFade);

// The layout, which depends on the screen size and the settings alone (constant after load):
// computed, and the touch geometry published, when the screen size changes.
extern bool layoutReady;
extern int32_t layoutWidth, layoutHeight; // the screen size it was computed for
extern StripLayout stripLayout;

// The ring the strip steps through and the current station's position in it, built when the
// station or the ring (MP3 or not) changes.
extern int32_t ringStation; // the station and MP3 answer it was built for; -1: none yet
extern bool ringMp3;
extern int ringCount;
extern int32_t ringStations[kStationCount];
extern int ringCurrent; // position of ringStation

// The logos of the strip before the fade, in drawing order: where each stands, its station
// and its alpha factor. Placed when the layout, the ring or the slide's offset changes: once
// at rest, every frame of a slide.
extern bool slotsReady;
extern float slotsOffset; // the offset they were placed for
extern int slotCount;
extern int32_t slotStation[kStationCount]; // StationTable row
extern CRect slotRect[kStationCount];
extern float slotAlpha[kStationCount];
