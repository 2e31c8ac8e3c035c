// The stations, and the one place that lists them: the game's text key of each station's name,
// its logo file's stem, its name as the game shows it, and its place in the strip's ring. A
// row's index is the station number everywhere. The plug-in's StationTable (key and stem), the
// station count, the rows of radio off and MP3 and the ring are made from these rows, and so is
// everything around the plug-in that names a station: the pack maker's matching, the preview,
// the placeholder logos, the build's list of logo files, the tests' logo packs.
//
// X(key, stem, name, ring)
//   key   the game's text key, handed to CText::Get
//   stem  the logo file's name without ".png"
//   name  the station's name as the game shows it, which the pack maker matches pictures
//         against (the plug-in compares texts by address and never names a station)
//   ring  its place in the ring the strip steps through: Fm, the stations in row order; Mp3,
//         after them while the game has the player's own music; Off, last
//
// A new station is a new row (an Fm row keeps the other rows' numbers where it comes last),
// its placeholder badge's colour (tools/logo_generator) and the substitute game's text for its
// key (sim/game/radio.h), each asked for by a static_assert.
#pragma once

#include <stdint.h>

#define STATION_ROWS(X)                              \
    X("FEA_FM0", "head", "HEAD RADIO", Fm)           \
    X("FEA_FM1", "dcfm", "DOUBLE CLEF FM", Fm)       \
    X("FEA_FM2", "jah", "JAH RADIO", Fm)             \
    X("FEA_FM3", "rise", "RISE FM", Fm)              \
    X("FEA_FM4", "lips", "LIPS 106", Fm)             \
    X("FEA_FM5", "game", "GAME RADIO", Fm)           \
    X("FEA_FM6", "msx", "MSX FM", Fm)                \
    X("FEA_FM7", "flashbk", "FLASHBACK", Fm)         \
    X("FEA_FM8", "chatter", "CHATTERBOX", Fm)        \
    X("FEA_OFF", "none", "RADIO OFF", Off)           \
    X("FEA_MP3", "mp3", "MP3 PLAYER", Mp3)

struct StationRow {
    const char* key;  // key of the game's text table, handed to CText::Get
    const char* stem; // logo file name without ".png"
};

enum StationRingPlace { kRingFm, kRingMp3, kRingOff };

#define STATION_ONE(...) +1
#define STATION_RING_PLACE(key, stem, name, ring) kRing##ring,
inline constexpr StationRingPlace kStationRingPlaces[] = {STATION_ROWS(STATION_RING_PLACE)};

// The only row of a place in the ring (Off, Mp3), or -1 when there is none or more than one.
constexpr int OnlyStationRow(StationRingPlace place) {
    int found = -1;
    for (int row = 0; row < (int)(sizeof(kStationRingPlaces) / sizeof(kStationRingPlaces[0])); ++row) {
        if (kStationRingPlaces[row] != place) continue;
        if (found >= 0) return -1;
        found = row;
    }
    return found;
}

// Whether the Fm rows come first in the table, before its rows of radio off and MP3.
constexpr bool FmStationsLead() {
    bool fm = true;
    for (StationRingPlace place : kStationRingPlaces) {
        if (place == kRingFm && !fm) return false;
        fm = fm && place == kRingFm;
    }
    return true;
}

enum {
    kStationCount = 0 STATION_ROWS(STATION_ONE),
    kStationOff = OnlyStationRow(kRingOff), // "FEA_OFF", radio off
    kStationMp3 = OnlyStationRow(kRingMp3), // "FEA_MP3", the player's own music
};
static_assert(kStationOff >= 0 && kStationMp3 >= 0, "one row of radio off and one of MP3");
#undef STATION_ONE
#undef STATION_RING_PLACE

extern const StationRow StationTable[kStationCount];

// Appends the Fm rows in row order to ring at count: the start of the strip's ring. Where they
// lead the table, as now, they are rows 0 to kStationCount - 3, a plain count. (A macro, as
// HALF_RING is, so that the loop stands in its callers' frames as it did when they were
// measured.)
#define APPEND_FM_STATION_ROWS(ring, count)                                       \
    do {                                                                          \
        if constexpr (FmStationsLead()) {                                         \
            for (int32_t row = 0; row <= kStationCount - 3; ++row) (ring)[(count)++] = row; \
        } else {                                                                  \
            for (int32_t row = 0; row < kStationCount; ++row)                     \
                if (kStationRingPlaces[row] == kRingFm) (ring)[(count)++] = row;  \
        }                                                                         \
    } while (0)

// The most steps either way between two stations of the strip's ring (BuildStationRing) of
// ringCount stations: half of it, rounded down. The ring holds kStationCount - 1 stations or,
// with MP3, kStationCount; while the station count is odd, both have the same half, a constant.
// (A macro, so that the constant stands where it is used, as the frame's code was measured.)
#define HALF_RING(ringCount) (kStationCount % 2 ? kStationCount / 2 : (ringCount) / 2)

// The station's name as the game shows it ("HEAD RADIO"). For the tools; the plug-in never
// calls it.
inline const char* StationShownName(int row) {
#define STATION_NAME(key, stem, name, ring) name,
    static const char* const names[kStationCount] = {STATION_ROWS(STATION_NAME)};
#undef STATION_NAME
    return names[row];
}
