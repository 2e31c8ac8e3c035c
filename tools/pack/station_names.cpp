/*
 * Turns a station row into its display name, giving "?" for a row below zero or past the last.
 */
#include "pack/station_names.h"

#include "display/station_table.h"

static const char* const kNames[kStationCount] = {
    "Head Radio", "Double Clef FM", "Jah Radio", "Rise FM",     "Lips 106",   "Game Radio",
    "MSX FM",     "Flashback",      "Chatterbox", "Radio off", "MP3 player",
};

const char* StationName(int row) { return row >= 0 && row < kStationCount ? kNames[row] : "?"; }
