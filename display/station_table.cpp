/*
 * Defines the station rows in number order, so off lands on kStationOff (9) and MP3 on kStationMp3
 * (10).
 */
#include "display/station_table.h"

const StationRow StationTable[kStationCount] = {
    {"FEA_FM0", "head"},    {"FEA_FM1", "dcfm"},  {"FEA_FM2", "jah"},     {"FEA_FM3", "rise"},
    {"FEA_FM4", "lips"},    {"FEA_FM5", "game"},  {"FEA_FM6", "msx"},     {"FEA_FM7", "flashbk"},
    {"FEA_FM8", "chatter"}, {"FEA_OFF", "none"},  {"FEA_MP3", "mp3"},
};
