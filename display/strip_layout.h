// Where the strip's logos stand: the ring of stations it steps through, its layout for a screen
// and the settings, and the logos of each slot at a slide's offset. Free of the game and of the plug-in's state, so that the strip draws
// from these and every tool that shows or checks the strip (the report's warnings, the preview's
// taps and framing, the studio) asks the same code.
#pragma once

#include <stdint.h>

#include "display/station_table.h"
#include "host/game_interface.h" // CRect

// The order the strip steps through, from the station table's ring places: the Fm rows in row
// order, then MP3 when mp3, then off. Fills ring and returns its entry count, kStationCount - 1
// or kStationCount. (Inline, as the tracking and the strip build it in their frames.)
inline int BuildStationRing(bool mp3, int32_t ring[kStationCount]) {
    int count = 0;
    APPEND_FM_STATION_ROWS(ring, count);
    if (mp3) ring[count++] = kStationMp3;
    ring[count++] = kStationOff;
    return count;
}

// Position of station in ring, -1 when it is not there.
inline int RingPosition(const int32_t ring[kStationCount], int count, int32_t station) {
    for (int i = 0; i < count; ++i)
        if (ring[i] == station) return i;
    return -1;
}

// The strip at rest, in pixels of the screen; 32-bit float throughout.
struct StripLayout {
    float logoSize;          // L, the centre logo's size: Size x the screen height
    float sideLogoSize;      // S, a side logo's size
    float centreX;           // cx, the strip's horizontal centre
    float centreY;           // cy, the centre line of every logo
    float firstSideDistance; // D1, from the centre logo's centre to the first side logo's
    float sidePitch;         // P, between the centres of two side logos
    float halfWidth;         // HW, half the strip's width with all Side neighbours on each side
    int32_t side;            // Side, the neighbours asked for on each side
};

StripLayout LayOutStrip(int32_t screenWidth, int32_t screenHeight, float size, float y, float gap, float sideScale,
                        int32_t side);

// The logos of the strip before the show's fade, in drawing order (left to right) for the ring
// with the current station at position current, the strip displaced by offset slots: each
// logo's ring station, rectangle and alpha factor. Slots whose alpha factor is 0, or whose
// rectangle is not finite, are left out; a ring too short for every slot draws each station
// once. Returns the count, at most kStationCount.
int PlaceStripSlots(const StripLayout& layout, int32_t sideAlpha, const int32_t ring[kStationCount], int ringCount,
                    int current, float offset, int32_t station[kStationCount], CRect rect[kStationCount],
                    float alpha[kStationCount]);
