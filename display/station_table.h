// The eleven stations: the game's text key of each station name, and its logo file's stem.
// A row's index is the station number everywhere.
#pragma once

struct StationRow {
    const char* key;  // key of the game's text table, handed to CText::Get
    const char* stem; // logo file name without ".png"
};

enum {
    kStationCount = 11,
    kStationOff = 9,  // "FEA_OFF", radio off
    kStationMp3 = 10, // "FEA_MP3", the player's own music
};

extern const StationRow StationTable[kStationCount];
