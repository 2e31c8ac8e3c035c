// The game's side of the radio, as the substitute game and the fuzzer's checking game
// (fuzz/fake_game.cpp) both play it: the text key of each station's name and the name the game
// shows for it, in the game's own order of stations. These stand for the game, not for the
// plug-in: its StationTable must agree with them, row for row (the tests hold it to that), and a
// new station of the table needs its text here. The game's station button steps through the
// stations in the strip's ring (BuildStationRing).
#pragma once

#include "display/station_table.h"
#include "display/strip_layout.h"

struct SimStationText {
    const char* key;
    const char* name;
};
inline constexpr SimStationText kSimStationTexts[] = {
    {"FEA_FM0", "HEAD RADIO"}, {"FEA_FM1", "DOUBLE CLEF FM"}, {"FEA_FM2", "JAH RADIO"},
    {"FEA_FM3", "RISE FM"},    {"FEA_FM4", "LIPS 106"},       {"FEA_FM5", "GAME RADIO"},
    {"FEA_FM6", "MSX FM"},     {"FEA_FM7", "FLASHBACK"},      {"FEA_FM8", "CHATTERBOX"},
    {"FEA_OFF", "RADIO OFF"},  {"FEA_MP3", "MP3 PLAYER"},
};
static_assert(sizeof(kSimStationTexts) / sizeof(kSimStationTexts[0]) == kStationCount,
              "the substitute game has one text for each station of StationTable");

// Whether row by row the keys are those of the station table.
constexpr bool SimKeysAreTheTables() {
#define SIM_TABLE_KEY(key, stem, name, ring) key,
    const char* const keys[] = {STATION_ROWS(SIM_TABLE_KEY)};
#undef SIM_TABLE_KEY
    for (int row = 0; row < kStationCount; ++row) {
        const char *a = keys[row], *b = kSimStationTexts[row].key;
        for (; *a && *a == *b; ++a, ++b) {}
        if (*a != *b) return false;
    }
    return true;
}
static_assert(SimKeysAreTheTables(), "the substitute game's text keys are StationTable's, row for row");

// The game's own cycling order, the strip's ring (with MP3 when available); direction +1 or -1.
inline int SimStepStation(int station, int direction, bool mp3Available) {
    int32_t ring[kStationCount];
    int count = BuildStationRing(mp3Available, ring);
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (ring[i] == station) position = i;
    return ring[(position + direction + count) % count];
}
