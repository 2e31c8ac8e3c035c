/*
 * Turns argv into an Options and builds the help text, whose station list and screen limits come
 * from the same table and constants as the code. ParseOptions splits each argument into a name and
 * a value and hands numbers to ParseCount and the screen to ParseScreenSize, which itself calls
 * ParseCount for each side. The first failure ends the parse with one message, and the caller's
 * Options is written only after the last argument has passed.
 */
#include "preview/options.h"

#include <stdlib.h>

#include "display/station_table.h"
#include "settings/settings.h"

namespace {

// The --logos line names every station's file stem, wrapped as the rest of the text is.
std::string LogosOptionText() {
    std::string text, line = "  --logos DIR       a logo pack: DIR/<stem>.png for";
    std::vector<std::string> words;
    for (const StationRow& station : StationTable) words.push_back(station.stem);
    for (const char* word : {"(default:", "the", "built", "placeholder", "logos)"}) words.push_back(word);
    for (const std::string& word : words) {
        // The 1 is the space put before the word, so no line with more than one added word passes
        // 88 characters. A continuation line's 19 spaces and that space start its first word in
        // column 20, under the text that follows "DIR".
        if (line.size() + 1 + word.size() > 88) {
            text += line + "\n";
            line = std::string(19, ' ');
        }
        line += " " + word;
    }
    return text + line + "\n";
}

} // namespace

const std::string kUsage = std::string(
    "usage: dialglyphs-preview [options]\n"
    "Runs the built plug-in in the substitute game, plays a timeline of taps and station names\n"
    "and writes what the player would see: chosen frames as PNG, a contact sheet, a sheet of\n"
    "every station in the centre and a GIF, and a report of what the plug-in makes of the\n"
    "settings file and the logo pack (report.txt, also printed).\n"
    "\n"
    "  --settings FILE   the player's net.qx.dialglyphs.ini (default: the plug-in's defaults)\n") +
    LogosOptionText() + "  --screen WxH      the game's screen in pixels, width and height each " +
    std::to_string(kScreenSideLow) + " to " + std::to_string(kScreenSideHigh) + "\n" +
    "                    (default 1920x1080)\n"
    "  --timeline FILE   events, one a line: TIME station N|STEM, name on|off,\n"
    "                    tap left|centre|right, button, mp3 on|off, end (default: built in)\n"
    "  --frames LIST     times in ms to render, comma-separated (default: the built-in\n"
    "                    timeline's, or 16 spread over a given timeline)\n"
    "  --out DIR         where to write (default preview-out)\n"
    "  --plugin PATH     the plug-in library (default: the one this build made)\n"
    "  --fps N           game frames a second (default 60)\n"
    "  --gif-step MS     time between the GIF's frames (default 50)\n"
    "  --gif-width W     the GIF's width in pixels (default 480)\n"
    "  --help            this text\n";

namespace {

// Writes value only on success. Both limits are themselves allowed.
bool ParseCount(const std::string& option, const std::string& text, int low, int high, int* value,
                std::string* error) {
    char* end = nullptr;
    // Empty text never reaches strtol, which leaves end null, so the test below must ask
    // text.empty() before it reads *end. "60fps" stops at 'f' and is refused. A number too big for
    // long comes back as the largest long, which is above high.
    long parsed = text.empty() ? -1 : strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || parsed < low || parsed > high) {
        *error = option + ": '" + text + "' is not a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high);
        return false;
    }
    *value = (int)parsed;
    return true;
}

} // namespace

// Splits at the first 'x': "1920x1080" gives 1920 and 1080, while "1920x1080x2" leaves "1080x2" as
// the height, which ParseCount refuses. The width is stored before the height is checked, so after
// a failure width may already hold the new number.
bool ParseScreenSize(const std::string& text, int* width, int* height, std::string* error) {
    size_t x = text.find('x');
    std::string w = x == std::string::npos ? "" : text.substr(0, x);
    std::string h = x == std::string::npos ? "" : text.substr(x + 1);
    std::string why;
    if (x == std::string::npos || !ParseCount("width", w, kScreenSideLow, kScreenSideHigh, width, &why) ||
        !ParseCount("height", h, kScreenSideLow, kScreenSideHigh, height, &why)) {
        *error = "--screen: '" + text + "' is not WIDTHxHEIGHT with each " + std::to_string(kScreenSideLow) + " to " +
                 std::to_string(kScreenSideHigh) + ", such as 1920x1080";
        return false;
    }
    return true;
}

bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error) {
    // Starts from the defaults. An option given twice keeps its last value.
    Options parsed;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // Takes no value and does not end the parse, so a wrong option after --help is still
            // an error.
            parsed.help = true;
            continue;
        }
        std::string value;
        size_t equals = option.find('=');
        // Only the first '=' splits, so "--out=a=b" gives the folder "a=b". The value is copied
        // out before the name is cut short.
        if (option.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        } else if (i + 1 < argc) {
            // The form "--fps 30": the next argument is used up as the value, and the loop goes on
            // after it.
            value = argv[++i];
        } else {
            *error = option.compare(0, 2, "--") == 0 ? option + " needs a value" : "unknown option '" + option + "'";
            return false;
        }
        bool ok = true;
        if (option == "--settings") parsed.settingsPath = value;
        else if (option == "--logos") parsed.logosDir = value;
        else if (option == "--timeline") parsed.timelinePath = value;
        else if (option == "--frames") parsed.framesList = value;
        else if (option == "--out") parsed.outDir = value;
        else if (option == "--plugin") parsed.pluginPath = value;
        else if (option == "--screen") ok = ParseScreenSize(value, &parsed.width, &parsed.height, error);
        else if (option == "--fps") ok = ParseCount(option, value, 1, 1000, &parsed.fps, error);
        else if (option == "--gif-step") ok = ParseCount(option, value, 10, 10000, &parsed.gifStepMs, error);
        else if (option == "--gif-width") ok = ParseCount(option, value, 64, 4096, &parsed.gifWidth, error);
        else {
            *error = "unknown option '" + option + "' (see --help)";
            return false;
        }
        // The number and screen parsers have already filled error.
        if (!ok) return false;
        // An empty value, as in "--out=", would be taken for "not given", since an empty path in
        // Options stands for the default. The number options need no place in this list because
        // ParseCount refuses empty text, but a new text option does.
        if (value.empty() && (option == "--settings" || option == "--logos" || option == "--timeline" ||
                              option == "--frames" || option == "--out" || option == "--plugin")) {
            *error = option + " needs a value";
            return false;
        }
    }
    *options = parsed;
    return true;
}
