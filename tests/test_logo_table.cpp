// The modders' table of logo files (docs/modding.md, "Your own logo pack") names every station
// of the plug-in's table, in its order, with its row: a station added to or renamed in the
// table shows here until the documentation follows.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "display/station_table.h"

namespace {

// The rows "| `STEM.png` | NAME | ROW |" of the table under the section's heading.
std::vector<std::pair<std::string, int>> DocumentedLogos(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::pair<std::string, int>> rows;
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Your own logo pack";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        size_t end = line.find(".png`");
        size_t last = line.rfind('|', line.size() - 2);
        if (end == std::string::npos || last == std::string::npos) continue;
        rows.push_back({line.substr(3, end - 3), atoi(line.c_str() + last + 1)});
    }
    return rows;
}

TEST(LogoTable, TheModdersTableListsTheStationTable) {
    std::vector<std::pair<std::string, int>> expected;
    for (int row = 0; row < kStationCount; ++row) expected.push_back({StationTable[row].stem, row});
    EXPECT_EQ(DocumentedLogos(DIALGLYPHS_SOURCE_DIR "/docs/modding.md"), expected);
}

} // namespace
