// Writes the fuzzers' dictionary (libFuzzer -dict) to standard output: every key of the
// plug-in's settings table with its '=', then the other words of a settings file that the
// reader treats specially.
#include <stdio.h>

#include "settings/settings_table.h"

int main() {
    printf("# The settings file's words, for both fuzz targets (libFuzzer -dict), made by make_settings_dict.\n");
#define SETTING_WORD(key, ...) printf("\"%s=\"\n", #key);
    SETTINGS_TABLE(SETTING_WORD)
#undef SETTING_WORD
    // Line ends, comments and sections, a sign and a fraction, the ends of the 32-bit range, a
    // number past a float's, a tiny one, a byte-order mark.
    const char* const words[] = {
        "\"[Dialglyphs]\"", "\"\\x0a\"", "\"\\x0d\\x0a\"", "\";\"", "\"-\"", "\".\"", "\"2147483647\"", "\"2147483648\"",
        "\"-2147483648\"", "\"99999999999999999999999999999999999999999\"", "\"0.0001\"", "\"\\xef\\xbb\\xbf\"",
    };
    for (const char* word : words) printf("%s\n", word);
    return 0;
}
