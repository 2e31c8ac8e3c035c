// The personal package's own INSTALL.txt (see personal_package.h). Lines stay within 90
// characters of plain ASCII, for a phone's screen; the station names are the game's own.
#include "release/personal_package.h"

#include <ctype.h>
#include <string.h>

#include "display/station_table.h"
#include "report/report.h"
#include "report/setting_text.h"
#include "report/text_form.h"
#include "settings/settings.h"

namespace {

// Turns a version, the bytes of a settings file and one logo source per station row into the
// package's name and its INSTALL.txt, and decides beforehand whether those bytes can be taken as
// settings at all. The name, the logo paths and the settings table all come from parsing the same
// bytes, so they agree with each other as long as the caller passes the same bytes each time. The
// text grows from top to bottom in one string: prose goes through the wrapping helper, while
// commands, headings and table rows are added as they are, so their length has to be watched by
// hand.
const char kGameData[] = "/sdcard/Android/data/com.rockstar.gta3/";

// Prose is wrapped to this width; a command that does not fit is written another way.
const size_t kLineWidth = 90;

// Text that already fills the width still gets one space, so two columns never run together.
std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    else text += ' ';
    return text;
}

// The words as lines of at most kLineWidth characters, broken at spaces; lines after the first
// begin with `indent`. A word longer than a line stands on a line of its own.
std::string Wrap(const std::string& words, const std::string& indent = "") {
    std::string text, line;
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.find(' ', start);
        if (end == std::string::npos) end = words.size();
        std::string word = words.substr(start, end - start);
        start = end + 1;
        // The 1 is the space that would join the word: a line of 40 takes a word of 49 (exactly
        // 90) but not one of 50.
        if (!line.empty() && line.size() + 1 + word.size() > kLineWidth) {
            text += line + "\n";
            line = indent;
        }
        // A line that is still empty or holds just the indent takes its word without a joining
        // space; otherwise continuation lines would stand one column further in than the indent
        // asks.
        line += (line.empty() || line == indent ? "" : " ") + word;
    }
    // The result ends in exactly one newline. Callers add another where a blank line should
    // follow, and leave it out between the numbered steps that stand together.
    return text + line + "\n";
}

// "  NAME    WHAT": a table row, WHAT beneath NAME when NAME is too long to stand beside it.
std::string TableRow(const std::string& name, const std::string& what) {
    // WHAT starts in column 35 (2 + 32 + 1) for names shorter than 32.
    if (name.size() <= 32) return "  " + Padded(name, 32) + " " + what + "\n";
    return "  " + name + "\n" + "      " + what + "\n";
}

// The settings the file sets, one "Key=value (line N)" each, or a word that it sets none.
std::string SettingsLines(const ReadSettings& read) {
    std::string lines;
    auto add = [&](const char* key, int index, const void* variable, int line) {
        if (line == 0) return;
        lines += "  " + Padded(std::string(key) + "=" + SettingValueText(index, variable), 30) +
                 "line " + std::to_string(line) + "\n";
    };
// Expands to one add call per row of SETTINGS_TABLE, so a setting added to the table is listed
// here without further work. The table's other columns are swallowed by the dots.
#define ADD_SETTING(key, ...) add(#key, kSetting##key, &read.key, read.line.key);
    SETTINGS_TABLE(ADD_SETTING)
#undef ADD_SETTING
    return lines.empty() ? "  (none: every setting keeps its default)\n" : lines;
}

std::string FolderOf(const std::string& settings) { return ReadSettingsText(settings).Folder; }

} // namespace

std::string SettingsFileRefusal(const std::string& name, const std::string& bytes) {
    // Size is tested first, so a large picture is refused for its size and not searched further. A
    // file of exactly 65536 bytes passes; 65537 is refused.
    if (bytes.size() > kSettingsFileByteLimit)
        return name + " is " + std::to_string(bytes.size()) + " bytes, more than a settings file's " +
               std::to_string((int)kSettingsFileByteLimit) +
               " (64 KB): it is not the plug-in's settings file; give the net.qx.dialglyphs.ini you wrote";
    size_t nul = bytes.find('\0');
    // Without a NUL the bytes are accepted as they are: unknown keys or odd values are not judged
    // here.
    if (nul == std::string::npos) return "";
    // Text saved wide is named as the settings report names it, with how to save it instead.
    const TextForm form = InspectTextForm(bytes);
    // Asked before the binary message, because plain letters saved as UTF-16 also contain NUL
    // bytes and would otherwise be called a picture.
    if (form.wide != WideText::kNone)
        return name + " is text saved as " + WideTextName(form) +
               ", which the plug-in, reading single bytes, reads as nothing; save it as UTF-8 or plain text (ANSI) instead";
    // The position counts from 0: a NUL right after one letter is reported at byte 1.
    return name + " holds a NUL byte (at byte " + std::to_string(nul) +
           "): it is a picture or other binary file, which the plug-in reads as nothing; give the settings file as "
           "plain text (UTF-8)";
    return "";
}

LogoSource LogoSourceOf(bool present, const std::string& logo, const std::string& placeholder) {
    if (!present) return LogoSource::kEmpty;
    // An empty placeholder means there is no badge to compare with, so a logo that is present
    // counts as the modder's own. The comparison is of bytes, not pictures: a badge saved again
    // with different bytes is kOwn.
    return !placeholder.empty() && logo == placeholder ? LogoSource::kPlaceholder : LogoSource::kOwn;
}

std::string PersonalPackageName(const std::string& version, const std::string& settings) {
    const std::string folder = FolderOf(settings);
    std::string name = "Dialglyphs-" + version + "-";
    // Works byte by byte: "my pack!" becomes "my_pack_", and a letter that takes two bytes in
    // UTF-8 becomes two underscores. The cast is needed because isalnum is undefined for negative
    // char values. Different folders can therefore share one package name.
    for (char c : folder) name += (isalnum((unsigned char)c) && (unsigned char)c < 0x80) || strchr("._-", c) ? c : '_';
    return name;
}

std::string PersonalInstallText(const std::string& version, const std::string& settings,
                                const std::vector<LogoSource>& logos) {
    ReadSettings read = ReadSettingsText(settings);
    // Paths use the folder exactly as the settings give it, since that is where the mod looks;
    // only the package name uses the cleaned form.
    const std::string folder = read.Folder;
    const std::string name = PersonalPackageName(version, settings);
    const std::string texdb = "texdb/" + folder + "/";
    const std::string radio = "texdb/" + std::string(kDefaultFolder) + "/";
    const std::string data = kGameData;
    // Decides whether step 2 may be skipped and whether the log hint at the end makes sense: both
    // rest on the package's folder differing from the default one.
    const bool ownFolder = folder != kDefaultFolder;
    int own = 0, badges = 0, empty = 0;
    for (int row = 0; row < kStationCount; ++row) {
        // Rows beyond the end of logos count as empty and surplus entries are ignored, so the
        // three counts always add up to kStationCount. The table of logos below applies the same
        // rule and must keep doing so, or the counts would contradict it.
        LogoSource source = row < (int)logos.size() ? logos[(size_t)row] : LogoSource::kEmpty;
        (source == LogoSource::kOwn ? own : source == LogoSource::kPlaceholder ? badges : empty)++;
    }

    std::string t;
    t += "Dialglyphs - radio station logos for GTA III on Android, a mod for the AML mod loader\n";
    t += "=====================================================================================\n\n";
    t += Wrap("This is a personal package, " + name + ": the mod with its own settings file and logo "
              "pack, the logos in " + texdb + " (Folder=" + folder + " in its settings file). It has " +
              CountWords(own, "logo", "logos") + " of its own, " +
              CountWords(badges, "placeholder badge", "placeholder badges") + " and " +
              CountWords(empty, "station", "stations") + " without a logo.") + "\n";
    t += Wrap("While the game shows the radio station's name, Dialglyphs shows the stations' logos as a "
              "strip at the top of the screen. Tap the centre logo to show the strip again, tap left or "
              "right of it to change the station.") + "\n";
    t += Wrap("You need the game with the AML mod loader installed and working, on Android 7.0 or later, "
              "and the game must run as 32-bit ARM (armeabi-v7a) with AML's 32-bit build: a game that "
              "runs as 64-bit cannot load the mod. With a computer and adb, check it with") + "\n";
    t += "  adb shell pm dump com.rockstar.gta3 | grep -i cpuabi\n\n";
    t += "primaryCpuAbi=armeabi-v7a means the mod can load; primaryCpuAbi=arm64-v8a means it cannot.\n\n";

    t += "What is in the zip\n------------------\n";
    t += Wrap("The zip holds one folder, " + name + ", with this file in it and one folder for each of "
              "AML's folders (mods, configs and files, usually in Android/data/com.rockstar.gta3/ on the "
              "phone's storage), laid out exactly as the files must sit in them:") + "\n";
    // Spaced by hand to meet TableRow's column: 26 characters and 7 spaces make the same 33 as its
    // padded name and space.
    t += "  mods/libQX_Dialglyphs32.so       the mod\n";
    t += "  configs/net.qx.dialglyphs.ini    its settings (below)\n";
    t += TableRow("files/" + texdb, "its logos (below)") + "\n";

    t += "Install\n-------\n";
    t += Wrap("Copy what is inside each of the package's folders into AML's folder of that name, not "
              "the folder itself.") + "\n";
    // The three-space indent matches the width of "1. ", so continuation lines align with the
    // step's words.
    t += Wrap("1. Copy mods/libQX_Dialglyphs32.so into AML's mods folder.", "   ");
    t += Wrap("2. Copy configs/net.qx.dialglyphs.ini into AML's configuration folder, replacing the one "
              "that is there." +
              (ownFolder ? " Do not skip this step: only this settings file, with Folder=" + folder +
                               ", makes the mod read the logos in " + texdb + "; with another one it keeps reading " +
                               radio + "."
                         : std::string(" Skip it only to keep settings you like better.")) +
              " To keep a copy of the old settings file, first rename it there, for example to "
              "net.qx.dialglyphs.old.ini (the mod reads only net.qx.dialglyphs.ini).", "   ");
    t += Wrap("3. Copy the folder files/texdb/ into AML's files folder, so that the logos end up in " + texdb +
              " inside it. If a texdb folder is there already, copy files/" + texdb + " into it.", "   ");
    t += Wrap("4. Start the game and get into a vehicle with a radio: the logos show at the top.", "   ") + "\n";
    t += Wrap("Android 11 and later keep most apps out of Android/data/, so a file manager on the phone "
              "may show that folder empty. Copy the files from a computer over USB (the phone's file "
              "transfer mode shows Android/data/), or with adb, in a terminal in the unzipped " + name +
              " folder (the one that holds this file):") + "\n";
    // The pull has to come before the push of the settings file, which overwrites the one on the
    // phone. It saves to the parent folder because the unzipped folder has a file of that name
    // under configs.
    t += "  adb pull " + data + "configs/net.qx.dialglyphs.ini ../\n";
    t += "  adb push mods/libQX_Dialglyphs32.so " + data + "mods/\n";
    t += "  adb push configs/net.qx.dialglyphs.ini " + data + "configs/\n";
    t += "  adb push files/texdb/ " + data + "files/\n\n";
    // A folder whose listing would not fit on a line is seen among texdb's.
    std::string list = "  adb shell ls " + data + "files/" + texdb;
    // The command is 67 characters plus the folder's name, so a folder of up to 23 bytes gets its
    // own listing. A command is never wrapped, as a line break would split it when pasted.
    bool listFits = list.size() <= kLineWidth;
    t += Wrap("The first command keeps a copy of the settings file that is there (if any) beside the unzipped "
              "folder. To see that the logos are in place" +
              (listFits ? std::string(":") : ", in the folder " + folder + "/ of the list:")) + "\n";
    t += (listFits ? list : "  adb shell ls -R " + data + "files/texdb/") + "\n\n";

    t += "The logos\n---------\n";
    for (int row = 0; row < kStationCount; ++row) {
        LogoSource source = row < (int)logos.size() ? logos[(size_t)row] : LogoSource::kEmpty;
        std::string file = std::string(StationTable[row].stem) + ".png";
        std::string station = StationShownName(row);
        // With no file in the package to name, the row leads with the station instead and gives
        // the file name that would fill the slot.
        if (source == LogoSource::kEmpty) t += TableRow(station, "no logo (" + file + "): its slot stays empty");
        else t += TableRow("files/" + texdb + file, station + (source == LogoSource::kOwn ? ": your own logo" : ": a placeholder badge"));
    }
    t += "\n" + Wrap("The mod reads each logo first at the relative path " + texdb + "<name>.png, through the "
                     "game's own image reader, then in " + texdb + " in AML's files folder.") + "\n";

    t += "Settings\n--------\n";
    t += "What net.qx.dialglyphs.ini sets (every other setting keeps its default):\n\n";
    t += SettingsLines(read);
    t += "\nA change takes effect at the next start of the game.\n\n";

    t += "Nothing shows?\n--------------\n";
    t += Wrap("Add the line Debug=1 to net.qx.dialglyphs.ini in AML's configuration folder and start the "
              "game again. The mod then writes Dialglyphs.log into AML's files folder:") + "\n";
    t += "  adb pull " + data + "files/Dialglyphs.log\n\n";
    // The hint about the default folder is given only for a folder of one's own; with the default
    // folder, such log lines are what a correct installation writes.
    t += Wrap("After ready, it has one line for each logo: the file last tried, and 0x0 where the logo was "
              "found in neither place." +
              (ownFolder ? " Logo lines that name " + radio + " mean that the mod reads another settings "
                           "file than this package's: do step 2 again." : std::string()));
    return t;
}
