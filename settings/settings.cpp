// The settings file reader: a small, forgiving line parser that never reports an error, never
// clamps a value and ignores what it does not recognise.
#include "settings/settings.h"

#include <errno.h>
#include <string.h>

#include "host/loader_interface.h"

#define SETTING_DEFINITION(key, kind, value, ...) Setting##kind key = SETTING_DEFAULT_VALUE(kind, value);
SETTINGS_TABLE(SETTING_DEFINITION)
#undef SETTING_DEFINITION

const char DefaultSettingsText[] =
    "[Dialglyphs]\n"
    "; Logo size and gap from the top, as fractions of the screen height\n"
    "Size=0.17\n"
    "Y=0.015\n"
    "\n"
    "; How long the logos show (ms, 0 = all the time while in a vehicle with a radio), fade in, fade out\n"
    "Time=3000\n"
    "FadeIn=150\n"
    "FadeOut=500\n"
    "\n"
    "; Neighbouring stations on each side of the current one, faded: count, size (x the logo size),\n"
    "; Opacity 0-255 and gap between logos (x the logo size)\n"
    "Side=2\n"
    "SideScale=0.85\n"
    "SideAlpha=90\n"
    "Gap=0.08\n"
    "\n"
    "; Time the strip takes to slide to the new station when you change it (ms)\n"
    "Slide=250\n"
    "\n"
    "; Use touch, tap the top centre to show the logos. (Left / Right) to change station.\n"
    "Touch=1\n"
    "\n"
    "; Keep the original radio switch position  (Bottom Left). 0 = Disable / 1 = Enable\n"
    "GameRadio=0\n"
    "\n"
    "; Show the game's station name (Bottom Left). 0 =  / 1 = Enable\n"
    "HideText=1\n";
static_assert(sizeof(DefaultSettingsText) - 1 == kDefaultSettingsTextSize, "781 bytes");

// Digits are accumulated in single precision, each product rounded before the sum is taken
// (the build forbids fused multiply-adds), so "0.17" reads one unit in the last place above 0.17f.
float ReadSettingNumber(const char* value) {
    const char* c = value;
    bool negative = false;
    if (*c == '-') {
        negative = true;
        ++c;
    }
    float x = 0.0f;
    while (*c >= '0' && *c <= '9') {
        float shifted = x * 10.0f;
        x = (float)(*c - '0') + shifted;
        ++c;
    }
    if (c[0] == '.' && c[1] >= '0' && c[1] <= '9') {
        ++c;
        float weight = 0.1f;
        while (*c >= '0' && *c <= '9') {
            float digit = (float)(*c - '0') * weight;
            x = x + digit;
            weight = weight * 0.1f;
            ++c;
        }
    }
    return negative ? -x : x;
}

// Truncation toward zero, saturating at the ends of the signed 32-bit range.
static int32_t TruncateToInt32(float x) {
    if (x != x) return 0;
    if (x >= 2147483648.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return (int32_t)x;
}

static constexpr bool LettersOnly(const char* name) {
    return *name == 0 || ((*name | 0x20) >= 'a' && (*name | 0x20) <= 'z' && LettersOnly(name + 1));
}
#define SETTING_KEY_OF_LETTERS(key, ...) static_assert(LettersOnly(#key), #key ": KeyIs folds the case of letters only");
SETTINGS_TABLE(SETTING_KEY_OF_LETTERS)
#undef SETTING_KEY_OF_LETTERS

// A key matches a name of the same length whose letters it equals in either case. The names
// are letters only, so a letter's other case is the letter with bit 0x20 flipped.
static bool KeyIs(const char* key, size_t length, const char* name) {
    if (strlen(name) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (key[i] != name[i] && key[i] != (char)(name[i] ^ 0x20)) return false;
    return true;
}

static void StoreFloat(SettingFloat* setting, const char* value) { *setting = ReadSettingNumber(value); }
static void StoreInt(SettingInt* setting, const char* value) { *setting = TruncateToInt32(ReadSettingNumber(value)); }
static void StoreBool(SettingBool* setting, const char* value) { *setting = ReadSettingNumber(value) != 0.0f; }
// An empty value leaves the folder as it was.
static void StoreText(SettingText* setting, const char* value) {
    if (value[0] != 0) snprintf(*setting, sizeof(*setting), "%s", value);
}

void ApplySettingsLine(char* line) {
    if (line[0] == ';' || line[0] == '[') return;
    char* equals = strchr(line, '=');
    if (!equals) return;
    const char* key = line;
    size_t keyLength = (size_t)(equals - line);
    char* value = equals + 1;
    value[strcspn(value, "\n\r ;")] = 0;

#define SETTING_MATCH(name, kind, ...)          \
    if (KeyIs(key, keyLength, #name)) {         \
        Store##kind(&name, value);              \
        return;                                 \
    }
    SETTINGS_TABLE(SETTING_MATCH)
#undef SETTING_MATCH
}

// A physical line longer than 255 bytes arrives as several pieces, each applied on its own.
void ReadSettingsLines(FILE* file) {
    char line[256];
    while (fgets(line, sizeof(line), file)) ApplySettingsLine(line);
}

// The default file is written only where there is no file: one that exists but cannot be read
// is the player's and stays as it is. A path cut to the buffer names another file, so it is
// neither read nor created; the defaults apply.
void LoadSettings() {
    char path[512];
    int length = snprintf(path, sizeof(path), "%s/" SETTINGS_FILE_NAME, aml->operations->ConfigDirectory(aml));
    if (length < 0 || length >= (int)sizeof(path)) return;
    FILE* file = fopen(path, "r");
    if (file) {
        ReadSettingsLines(file);
        fclose(file);
        return;
    }
    if (errno != ENOENT) return;
    file = fopen(path, "w");
    if (!file) return;
    fwrite(DefaultSettingsText, 1, kDefaultSettingsTextSize, file);
    fclose(file);
}
