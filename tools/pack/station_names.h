// The stations' names as a player reads them, by StationTable row.
#pragma once

const char* StationName(int row);
