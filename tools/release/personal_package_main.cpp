// dialglyphs-personal-package: scripts/package's half of a personal package (personal_package.h).
//
//   dialglyphs-personal-package --check SETTINGS
//     exit 1 with a message naming the file when the plug-in could not read it as settings
//   dialglyphs-personal-package --version V --placeholders DIR [--settings FILE] [--logos DIR]
//                               --install-text OUT
//     writes the package's INSTALL.txt to OUT and prints the package's name. Without --settings
//     the package holds the plug-in's default file; without --logos, the placeholder badges of
//     DIR; with it, the stations whose <stem>.png it holds.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/station_table.h"
#include "preview/files.h"
#include "release/personal_package.h"
#include "settings/settings.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: dialglyphs-personal-package --check SETTINGS\n"
                    "       dialglyphs-personal-package --version V --placeholders DIR [--settings FILE] [--logos DIR] "
                    "--install-text OUT\n");
    return 2;
}

bool ReadFile(const std::string& path, std::string* bytes) {
    std::string error;
    if (ReadWholeFile(path, bytes, &error)) return true;
    fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// The settings file's bytes, or false with the message naming it when the plug-in could not read
// it as settings.
bool ReadSettingsFile(const std::string& path, std::string* bytes) {
    if (!ReadFile(path, bytes)) return false;
    std::string refusal = SettingsFileRefusal(path, *bytes);
    if (refusal.empty()) return true;
    fprintf(stderr, "%s\n", refusal.c_str());
    return false;
}

bool Exists(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file) fclose(file);
    return file != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::string check, version, placeholders, settingsPath, logosDir, out;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (option == "--check") check = value;
        else if (option == "--version") version = value;
        else if (option == "--placeholders") placeholders = value;
        else if (option == "--settings") settingsPath = value;
        else if (option == "--logos") logosDir = value;
        else if (option == "--install-text") out = value;
        else return Usage();
    }
    if (!check.empty()) {
        std::string bytes;
        return ReadSettingsFile(check, &bytes) ? 0 : 1;
    }
    if (version.empty() || placeholders.empty() || out.empty()) return Usage();

    std::string settings(DefaultSettingsText, kDefaultSettingsTextSize);
    if (!settingsPath.empty() && !ReadSettingsFile(settingsPath, &settings)) return 1;
    std::vector<LogoSource> logos;
    for (int row = 0; row < kStationCount; ++row) {
        std::string file = std::string(StationTable[row].stem) + ".png", badge, logo;
        std::string badgePath = placeholders + "/" + file, logoPath = (logosDir.empty() ? placeholders : logosDir) + "/" + file;
        if (Exists(badgePath) && !ReadFile(badgePath, &badge)) return 1;
        bool present = Exists(logoPath);
        if (present && !ReadFile(logoPath, &logo)) return 1;
        logos.push_back(LogoSourceOf(present, logo, badge));
    }
    std::string error;
    if (!WriteWholeFile(out, PersonalInstallText(version, settings, logos), &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    printf("%s\n", PersonalPackageName(version, settings).c_str());
    return 0;
}
