// A personal package: the release package with a modder's settings file and logo pack. Its
// INSTALL.txt is written for it, from what it holds, by the one function below, which both
// scripts/package (through dialglyphs-personal-package) and the studio's "Download package" use.
// The release package keeps release/INSTALL.txt as it is.
#pragma once

#include <string>
#include <vector>

// The largest settings file a package takes: the plug-in's default file is 1.5 KB, and a file
// many times larger is not a settings file a modder wrote.
enum { kSettingsFileByteLimit = 64 * 1024 };

// Why the plug-in could not read these bytes as the settings the modder meant, as one sentence
// naming the file; empty when it can. A NUL byte comes from a picture or from UTF-16 or UTF-32
// text, which the plug-in's line reader takes for nothing.
std::string SettingsFileRefusal(const std::string& name, const std::string& bytes);

// Where a station's logo in the package comes from.
enum class LogoSource {
    kOwn,         // the modder's own logo
    kPlaceholder, // the station's placeholder badge, byte for byte
    kEmpty,       // no logo: the station's slot stays empty
};
// present: the package holds a logo for the station; then its bytes, and the badge's.
LogoSource LogoSourceOf(bool present, const std::string& logo, const std::string& placeholder);

// "Dialglyphs-<version>-<Folder>": the folder and zip name of a personal package, which says
// whose pack it is, for the Folder that its settings file's bytes choose. Bytes of Folder other
// than letters, digits, '.', '_' and '-' become '_'.
std::string PersonalPackageName(const std::string& version, const std::string& settings);

// The INSTALL.txt of a personal package: its logo folder, the source of each station's logo (one
// per row of the plug-in's station table), its settings and how to install them. settings: the
// settings file's bytes as the package holds them (not refused by SettingsFileRefusal).
std::string PersonalInstallText(const std::string& version, const std::string& settings,
                                const std::vector<LogoSource>& logos);
