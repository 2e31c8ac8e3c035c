#include "report/key_suggestion.h"

#include <algorithm>

#include "settings/settings_table.h"

namespace {

#define SETTING_NAME(key, ...) #key,
const char* const kKeys[kSettingCount] = {SETTINGS_TABLE(SETTING_NAME)};
#undef SETTING_NAME

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

// Edits from a to b, case aside: letters changed, added or left out, and neighbours swapped
// (the optimal string alignment distance).
size_t Edits(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t changed = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// How many slips a key of this length may hold: one in a short key, two in a long one.
size_t SlipsAllowed(const std::string& name) { return name.size() >= 6 ? 2 : 1; }

} // namespace

std::vector<int> LikelyKeys(const std::string& key) {
    if (key.size() > 40) return {};
    std::vector<int> rows;
    size_t best = (size_t)-1;
    for (int row = 0; row < kSettingCount; ++row) {
        std::string name = kKeys[row];
        size_t edits = Edits(key, name);
        if (edits == 0 || edits > SlipsAllowed(name)) continue;
        if (name.size() <= 2 && key.size() == name.size()) continue;
        if (edits < best) {
            best = edits;
            rows.clear();
        }
        if (edits == best) rows.push_back(row);
    }
    return rows;
}

std::string KeysInWords(const std::vector<int>& rows, const char* conjunction) {
    std::string words;
    for (size_t i = 0; i < rows.size(); ++i)
        words += std::string(i == 0 ? "" : i + 1 == rows.size() ? std::string(" ") + conjunction + " " : ", ") + kKeys[rows[i]];
    return words;
}
