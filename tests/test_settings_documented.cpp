// The settings table of the modders' documentation (| setting | default | what it does |) says
// what the plug-in's settings table says: the same keys in the same order, each default as the
// default file writes it, and the same help (links read as their text), which the studio shows
// beside each control.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_table.h"

namespace {

struct Row {
    std::string key, value, help;
};

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The cells of a table row "| a | b | c |"; none for another line.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
    std::stringstream parts(line.substr(1, line.size() - 2));
    for (std::string cell; std::getline(parts, cell, '|');) cells.push_back(Trimmed(cell));
    return cells;
}

// A cell as it reads: links [text](target) are their text.
std::string Read(const std::string& cell) {
    std::string text;
    for (size_t i = 0; i < cell.size(); ++i) {
        size_t close = cell[i] == '[' ? cell.find("](", i) : std::string::npos;
        size_t end = close == std::string::npos ? std::string::npos : cell.find(')', close);
        if (end == std::string::npos) {
            text += cell[i];
            continue;
        }
        text += cell.substr(i + 1, close - i - 1);
        i = end;
    }
    return text;
}

std::string Unquoted(const std::string& cell) {
    return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2) : "?" + cell;
}

TEST(SettingsDocumented, TheDocumentationsTableIsThePluginsTable) {
    std::ifstream file(DIALGLYPHS_SETTINGS_DOC);
    ASSERT_TRUE(file) << DIALGLYPHS_SETTINGS_DOC << " cannot be read";
    std::vector<Row> documented;
    bool inTable = false;
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> cells = Cells(line);
        if (cells == std::vector<std::string>{"setting", "default", "what it does"}) {
            ASSERT_FALSE(inTable || !documented.empty()) << "two settings tables in " << DIALGLYPHS_SETTINGS_DOC;
            inTable = true;
        } else if (inTable && cells.size() == 3 && cells[0] != "---") {
            documented.push_back({Unquoted(cells[0]), Unquoted(cells[1]), Read(cells[2])});
        } else if (inTable && cells.empty()) {
            inTable = false;
        }
    }
    // Each row as the documentation should have it, printed when it does not.
    const std::vector<Row> table = {
#define SETTING_ROW(key, kind, value, low, high, step, help) {#key, SETTING_DEFAULT_TEXT(kind, value), help},
        SETTINGS_TABLE(SETTING_ROW)
#undef SETTING_ROW
    };
    ASSERT_EQ(documented.size(), table.size()) << "rows in the settings table of " << DIALGLYPHS_SETTINGS_DOC;
    for (size_t i = 0; i < table.size(); ++i) {
        const Row& want = table[i];
        const Row& have = documented[i];
        EXPECT_TRUE(have.key == want.key && have.value == want.value && have.help == want.help)
            << DIALGLYPHS_SETTINGS_DOC << ", row " << i + 1 << " of the settings table should read\n| `" << want.key
            << "` | `" << want.value << "` | " << want.help << " |\nbut reads\n| `" << have.key << "` | `" << have.value
            << "` | " << have.help << " |";
    }
}

}  // namespace
