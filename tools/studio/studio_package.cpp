// The studio's "Download package": the settings file checked as scripts/package checks it, and
// the personal package's name and INSTALL.txt from the same generator (release/personal_package.h).
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "display/station_table.h"
#include "host/mod_info.h"
#include "release/personal_package.h"

namespace {

std::vector<LogoSource> logos(kStationCount, LogoSource::kEmpty);
std::string text;

std::string Bytes(const uint8_t* bytes, int size) { return std::string((const char*)bytes, size > 0 ? (size_t)size : 0); }

} // namespace

extern "C" {

// Why the plug-in could not read these bytes as settings ("" when it can), naming the file.
EMSCRIPTEN_KEEPALIVE const char* studio_settings_refusal(const char* name, const uint8_t* bytes, int size) {
    return text.assign(SettingsFileRefusal(name, Bytes(bytes, size))).c_str();
}

// The logo of a station row in the package (size -1: none) beside its placeholder badge.
EMSCRIPTEN_KEEPALIVE void studio_package_logo(int row, const uint8_t* logo, int logoSize, const uint8_t* badge,
                                              int badgeSize) {
    if (row >= 0 && row < kStationCount)
        logos[(size_t)row] = LogoSourceOf(logoSize >= 0, Bytes(logo, logoSize), Bytes(badge, badgeSize));
}

// The package's name and INSTALL.txt for this settings file and the logos given above.
EMSCRIPTEN_KEEPALIVE const char* studio_package_name(const uint8_t* settings, int size) {
    return text.assign(PersonalPackageName(__GetModInfo()->version, Bytes(settings, size))).c_str();
}
EMSCRIPTEN_KEEPALIVE const char* studio_package_install_text(const uint8_t* settings, int size) {
    return text.assign(PersonalInstallText(__GetModInfo()->version, Bytes(settings, size), logos)).c_str();
}

} // extern "C"
