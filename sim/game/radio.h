// The game's side of the radio, as the substitute game and the fuzzer's checking game
// (fuzz/fake_game.cpp) both play it: the text key of each station's name, in the game's own
// order of stations, and the order in which the game's station button steps through them.
// These stand for the game, not for the plug-in: its StationTable must agree with them.
#pragma once

struct SimStationText {
    const char* key;
    const char* name;
};
inline constexpr SimStationText kSimStationTexts[11] = {
    {"FEA_FM0", "HEAD RADIO"}, {"FEA_FM1", "DOUBLE CLEF FM"}, {"FEA_FM2", "JAH RADIO"},
    {"FEA_FM3", "RISE FM"},    {"FEA_FM4", "LIPS 106"},       {"FEA_FM5", "GAME RADIO"},
    {"FEA_FM6", "MSX FM"},     {"FEA_FM7", "FLASHBACK"},      {"FEA_FM8", "CHATTERBOX"},
    {"FEA_OFF", "RADIO OFF"},  {"FEA_MP3", "MP3 PLAYER"},
};
enum { kSimStationCount = 11 };

// The game's own cycling order: FM0-FM8, MP3 when available, off; direction +1 or -1.
inline int SimStepStation(int station, int direction, bool mp3Available) {
    int ring[kSimStationCount], count = 0;
    for (int row = 0; row <= 8; ++row) ring[count++] = row;
    if (mp3Available) ring[count++] = 10;
    ring[count++] = 9;
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (ring[i] == station) position = i;
    return ring[(position + direction + count) % count];
}
