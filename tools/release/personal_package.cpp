// The personal package's own INSTALL.txt (see personal_package.h). Lines stay within 90
// characters of plain ASCII, for a phone's screen; the station names are the game's own.
#include "release/personal_package.h"

#include <ctype.h>
#include <string.h>

#include "display/station_table.h"
#include "game/radio.h"
#include "report/report.h"
#include "report/setting_text.h"
#include "settings/settings.h"

namespace {

const char kGameData[] = "/sdcard/Android/data/com.rockstar.gta3/";

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    else text += ' ';
    return text;
}

// The settings the file sets, one "Key=value (line N)" each, or a word that it sets none.
std::string SettingsLines(const ReadSettings& read) {
    std::string lines;
    auto add = [&](const char* key, int index, const void* variable, int line) {
        if (line == 0) return;
        lines += "  " + Padded(std::string(key) + "=" + SettingValueText(index, variable), 30) +
                 "line " + std::to_string(line) + "\n";
    };
#define ADD_SETTING(key, ...) add(#key, kSetting##key, &read.key, read.line.key);
    SETTINGS_TABLE(ADD_SETTING)
#undef ADD_SETTING
    return lines.empty() ? "  (none: every setting keeps its default)\n" : lines;
}

ReadSettings ReadAsThePlugin(const std::string& settings) {
    ReadSettings read;
    SettingsReport(SETTINGS_FILE_NAME, settings, 1920, 1080, &read);
    return read;
}

std::string FolderOf(const std::string& settings) { return ReadAsThePlugin(settings).Folder; }

} // namespace

std::string SettingsFileRefusal(const std::string& name, const std::string& bytes) {
    if (bytes.size() > kSettingsFileByteLimit)
        return name + " is " + std::to_string(bytes.size()) + " bytes, more than a settings file's " +
               std::to_string((int)kSettingsFileByteLimit) +
               " (64 KB): it is not the plug-in's settings file; give the net.qx.dialglyphs.ini you wrote";
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        return name + " holds a NUL byte (at byte " + std::to_string(nul) +
               "): it is a picture or other binary file, or text saved as UTF-16 or UTF-32, which the "
               "plug-in reads as nothing; save it as plain text (UTF-8)";
    return "";
}

LogoSource LogoSourceOf(bool present, const std::string& logo, const std::string& placeholder) {
    if (!present) return LogoSource::kEmpty;
    return !placeholder.empty() && logo == placeholder ? LogoSource::kPlaceholder : LogoSource::kOwn;
}

std::string PersonalPackageName(const std::string& version, const std::string& settings) {
    const std::string folder = FolderOf(settings);
    std::string name = "Dialglyphs-" + version + "-";
    for (char c : folder) name += (isalnum((unsigned char)c) && (unsigned char)c < 0x80) || strchr("._-", c) ? c : '_';
    return name;
}

std::string PersonalInstallText(const std::string& version, const std::string& settings,
                                const std::vector<LogoSource>& logos) {
    ReadSettings read = ReadAsThePlugin(settings);
    const std::string folder = read.Folder;
    const std::string name = PersonalPackageName(version, settings);
    const std::string texdb = "texdb/" + folder + "/";
    const bool ownFolder = folder != kDefaultFolder;
    int own = 0, badges = 0, empty = 0;
    for (int row = 0; row < kStationCount; ++row) {
        LogoSource source = row < (int)logos.size() ? logos[(size_t)row] : LogoSource::kEmpty;
        (source == LogoSource::kOwn ? own : source == LogoSource::kPlaceholder ? badges : empty)++;
    }

    std::string t;
    t += "Dialglyphs - radio station logos for GTA III on Android, a mod for the AML mod loader\n";
    t += "=====================================================================================\n\n";
    t += "This is a personal package, " + name + ": the mod with its own settings file\n";
    t += "and logo pack, the logos in " + texdb + " (Folder=" + folder + " in its settings file).\n";
    t += "It has " + CountWords(own, "logo", "logos") + " of its own, " + CountWords(badges, "placeholder badge",
         "placeholder badges") + " and " + CountWords(empty, "station", "stations") + " without a logo.\n\n";
    t += "While the game shows the radio station's name, Dialglyphs shows the stations' logos as a\n";
    t += "strip at the top of the screen. Tap the centre logo to show the strip again, tap left or\n";
    t += "right of it to change the station.\n\n";
    t += "You need the game with the AML mod loader installed and working, on Android 7.0 or later,\n";
    t += "and the game must run as 32-bit ARM (armeabi-v7a) with AML's 32-bit build: a game that\n";
    t += "runs as 64-bit cannot load the mod. With a computer and adb, check it with\n\n";
    t += "  adb shell pm dump com.rockstar.gta3 | grep -i cpuabi\n\n";
    t += "primaryCpuAbi=armeabi-v7a means the mod can load; primaryCpuAbi=arm64-v8a means it cannot.\n\n";

    t += "What is in the zip\n------------------\n";
    t += "The zip holds one folder, " + name + ", with this file in it and one folder for\n";
    t += "each of AML's folders (mods, configs and files, usually in Android/data/com.rockstar.gta3/\n";
    t += "on the phone's storage), laid out exactly as the files must sit in them:\n\n";
    t += "  mods/libQX_Dialglyphs32.so       the mod\n";
    t += "  configs/net.qx.dialglyphs.ini    its settings (below)\n";
    t += "  " + Padded("files/" + texdb, 32) + " its logos (below)\n\n";

    t += "Install\n-------\n";
    t += "Copy what is inside each of the package's folders into AML's folder of that name, not\n";
    t += "the folder itself.\n\n";
    t += "1. Copy mods/libQX_Dialglyphs32.so into AML's mods folder.\n";
    t += "2. Copy configs/net.qx.dialglyphs.ini into AML's configuration folder, replacing the one\n";
    t += "   that is there.";
    if (ownFolder) {
        t += " Do not skip this step: only this settings file, with Folder=" + folder + ",\n";
        t += "   makes the mod read the logos in " + texdb + "; with another one it keeps reading\n";
        t += "   texdb/" + std::string(kDefaultFolder) + "/.";
    } else {
        t += " Skip it only to keep settings you like better.";
    }
    t += "\n   To keep a copy of the old settings file, first rename it there, for example to\n";
    t += "   net.qx.dialglyphs.old.ini (the mod reads only net.qx.dialglyphs.ini).\n";
    t += "3. Copy the folder files/texdb/ into AML's files folder, so that the logos end up in\n";
    t += "   " + texdb + " inside it. If a texdb folder is there already, copy files/" + texdb + "\n";
    t += "   into it.\n";
    t += "4. Start the game and get into a vehicle with a radio: the logos show at the top.\n\n";
    t += "Android 11 and later keep most apps out of Android/data/, so a file manager on the phone\n";
    t += "may show that folder empty. Copy the files from a computer over USB (the phone's file\n";
    t += "transfer mode shows Android/data/), or with adb, in a terminal in the unzipped\n";
    t += name + " folder (the one that holds this file):\n\n";
    t += "  adb pull " + std::string(kGameData) + "configs/net.qx.dialglyphs.ini ../\n";
    t += "  adb push mods/libQX_Dialglyphs32.so " + std::string(kGameData) + "mods/\n";
    t += "  adb push configs/net.qx.dialglyphs.ini " + std::string(kGameData) + "configs/\n";
    t += "  adb push files/texdb/ " + std::string(kGameData) + "files/\n\n";
    t += "The first command keeps a copy of the settings file that is there (if any) beside the\n";
    t += "unzipped folder. To see that the logos are in place:\n\n";
    t += "  adb shell ls " + std::string(kGameData) + "files/" + texdb + "\n\n";

    t += "The logos\n---------\n";
    for (int row = 0; row < kStationCount; ++row) {
        LogoSource source = row < (int)logos.size() ? logos[(size_t)row] : LogoSource::kEmpty;
        std::string file = std::string(StationTable[row].stem) + ".png";
        std::string station = kSimStationTexts[row].name;
        if (source == LogoSource::kEmpty)
            t += "  " + Padded(station, 32) + " no logo (" + file + "): its slot stays empty\n";
        else
            t += "  " + Padded("files/" + texdb + file, 32) + " " + station +
                 (source == LogoSource::kOwn ? ": your own logo\n" : ": a placeholder badge\n");
    }
    t += "\nThe mod reads each logo first at the relative path " + texdb + "<name>.png, through\n";
    t += "the game's own image reader, then in " + texdb + " in AML's files folder.\n\n";

    t += "Settings\n--------\n";
    t += "What net.qx.dialglyphs.ini sets (every other setting keeps its default):\n\n";
    t += SettingsLines(read);
    t += "\nA change takes effect at the next start of the game.\n\n";

    t += "Nothing shows?\n--------------\n";
    t += "Add the line Debug=1 to net.qx.dialglyphs.ini in AML's configuration folder and start the\n";
    t += "game again. The mod then writes Dialglyphs.log into AML's files folder:\n\n";
    t += "  adb pull " + std::string(kGameData) + "files/Dialglyphs.log\n\n";
    t += "After ready, it has one line for each logo: the file last tried, and 0x0 where the logo\n";
    t += "was found in neither place.";
    if (ownFolder) {
        t += " Logo lines that name texdb/" + std::string(kDefaultFolder) + "/ mean that the mod\n";
        t += "reads another settings file than this package's: do step 2 again.";
    }
    t += "\n";
    return t;
}
