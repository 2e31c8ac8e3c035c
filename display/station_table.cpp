/*
 * Expands the shared station rows into StationTable, indexed by station number.
 */
#include "display/station_table.h"

#define STATION_ROW(key, stem, name, ring) {key, stem},
const StationRow StationTable[kStationCount] = {STATION_ROWS(STATION_ROW)};
#undef STATION_ROW
