#include "report/setting_text.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "settings/settings.h"

namespace {

// Drops a fraction's trailing zeros and a bare '.'.
std::string WithoutTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// m x 10^scale in fixed notation.
std::string Placed(long long m, int scale) {
    std::string digits = std::to_string(m < 0 ? -m : m);
    if (scale >= 0) {
        if (m != 0) digits += std::string((size_t)scale, '0');
    } else {
        size_t decimals = (size_t)-scale;
        if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, ".");
    }
    return WithoutTrailingZeros((m < 0 ? "-" : "") + digits);
}

// value rounded to `digits` significant digits as printf rounds it, then `by` units of the last
// digit further, in fixed notation.
std::string Rounded(float value, int digits, int by = 0) {
    char scientific[64];
    snprintf(scientific, sizeof(scientific), "%.*e", digits - 1, (double)value);
    std::string mantissa;
    const char* c = scientific;
    for (; *c != 'e'; ++c)
        if (*c != '.' && *c != '-') mantissa += *c;
    long long m = atoll(mantissa.c_str()) * (value < 0 ? -1 : 1) + by;
    return Placed(m, atoi(c + 1) - (digits - 1));
}

}  // namespace

std::string SettingNumberText(float value) {
    if (value != value) return "nan"; // no text the reader takes gives one
    if (value == 0.0f) return "0";
    if (isinf(value)) return std::string(value < 0 ? "-1" : "1") + std::string(39, '0'); // read as infinity
    // The reader can miss a text by a few units in the float's last place, which near a power of
    // ten is a few units of a seven-digit text's last digit too.
    for (int digits = 1; digits <= 9; ++digits)
        for (int by : {0, 1, -1, 2, -2, 3, -3, 4, -4}) {
            std::string text = Rounded(value, digits, by);
            if (ReadSettingNumber(text.c_str()) == value) return text;
        }
    // Nine significant digits name every float, so this loop ends by then.
    for (int digits = 1; digits < 9; ++digits) {
        std::string text = Rounded(value, digits);
        if (strtof(text.c_str(), nullptr) == value) return text;
    }
    return Rounded(value, 9);
}

namespace {

std::string FloatText(const void* variable, float builtIn, const char* builtInText) {
    float value;
    memcpy(&value, variable, sizeof(value));
    if (memcmp(&value, &builtIn, sizeof(value)) == 0) return builtInText;
    return SettingNumberText(value);
}
std::string IntText(const void* variable, int32_t, const char*) {
    int32_t value;
    memcpy(&value, variable, sizeof(value));
    return std::to_string(value);
}
std::string BoolText(const void* variable, bool, const char*) { return *(const unsigned char*)variable ? "1" : "0"; }
std::string TextText(const void* variable, const char*, const char*) {
    const char* text = (const char*)variable;
    return std::string(text, strnlen(text, sizeof(SettingText)));
}

}  // namespace

std::string SettingValueText(int index, const void* variable) {
    switch (index) {
#define SETTING_VALUE_TEXT(key, kind, value, ...) \
    case kSetting##key: return kind##Text(variable, SETTING_DEFAULT_VALUE(kind, value), SETTING_DEFAULT_TEXT(kind, value));
        SETTINGS_TABLE(SETTING_VALUE_TEXT)
#undef SETTING_VALUE_TEXT
    }
    return "";
}
