// The strip's ring as the station table describes it, written out for the tests apart from the
// plug-in's BuildStationRing, so that a fault there shows: the Fm rows in row order, then MP3
// when the game has the player's own music, then radio off.
#pragma once

#include <stdint.h>

#include <vector>

#include "display/station_table.h"

inline std::vector<int32_t> ExpectedRing(bool mp3) {
    std::vector<int32_t> ring;
    for (int row = 0; row < kStationCount; ++row)
        if (kStationRingPlaces[row] == kRingFm) ring.push_back(row);
    if (mp3) ring.push_back(kStationMp3);
    ring.push_back(kStationOff);
    return ring;
}
