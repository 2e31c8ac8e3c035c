// The settings and logo-pack report: every kind of line it writes, read from the plug-in's own
// reader (so it agrees with what the plug-in sets), and every logo warning on real image files.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "display/station_table.h"
#include "display/strip_layout.h"
#include "png_fixtures.h"
#include "report/report.h"
#include "report/setting_text.h"
#include "station_ring.h"
#include "settings/settings.h"

namespace {

using namespace std::string_literals;

// Exactly 255 bytes and no line feed: the ';' and 254 letters. The reader takes a line in pieces
// of 255 bytes, so whatever a test appends starts at byte 256 and is read as a piece of its own,
// though the line began as a comment.
std::string longComment() { return ";" + std::string(254, 'c'); }

// Runs the whole settings report on bytes in memory, under the name f.ini that starts each
// expected line. The screen size matters only to the warnings about where the logos land, so most
// tests leave it at 1920x1080.
std::string Text(const std::string& bytes, int width = 1920, int height = 1080) {
    return ReportText(SettingsReport("f.ini", bytes, width, height));
}

// A plain substring search. An expected text that ends in a line feed also pins the end of the
// message; one without it checks only the part given, so words may follow it in the report.
bool Has(const std::string& text, const std::string& line) {
    return text.find(line) != std::string::npos;
}

// Each kind of line without effect must be named with its reason, and the settings around it must
// still be reported with the values they really have.
TEST(SettingsReport, EveryLineThatChangesNothingSaysWhy) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines; // parts of the report that must be there, each from its start
    };
    // Strings that hold a NUL byte carry the s suffix. Without it the std::string would be built
    // from a C string and stop at the first NUL, so the case would test a shorter file. The long
    // line is 9 bytes of "Size=0.3;" and 300 of x, 309 in all: its first 255 bytes set Size and
    // bytes 256-309 form a second piece that sets nothing.
    const Case cases[] = {
        {"=5\n", {"f.ini:1: ignored: no key before the '='\n"}},
        {";Size=1\n", {"f.ini:1: ignored: a comment (';Size=1'): the Size in it changes nothing\n"}},
        {"[Dialglyphs]\n", {"f.ini:1: ignored: a section header ([Dialglyphs])"}},
        {"hello\n", {"f.ini:1: ignored: no '=' in 'hello': not a setting\n"}},
        {"#Size=1\n// Size=2\n ; Size=3\n",
         {"f.ini:1: ignored: '#Size=1': the plug-in takes only a ';' as the first byte of a line as a comment, but no key starts "
          "with '#', so this line changes nothing, as a comment would\n",
          "f.ini:2: ignored: '// Size=2': the plug-in takes only a ';'", "f.ini:3: ignored: ' ; Size=3': the plug-in takes only"}},
        {"Size of the logo\n", {"f.ini:1: ignored: no '=' in 'Size of the logo': not a setting\n"}},
        {"Size=0.3;" + std::string(300, 'x') + "\n",
         {"f.ini:1: ignored: bytes 256-309 of the line (xxxx", "they change nothing\n", "f.ini:1: value: Size=0.3\n"}},
        {"Gap=0.1\0Y=5\n"s, {"f.ini:1: warning: a NUL byte at byte 8: the plug-in reads the line only up to it\n",
                             "f.ini:1: value: Gap=0.1\n", "f.ini: value: Y=0.015 (default)\n"}},
        {"\0Size=2\n"s, {"f.ini:1: ignored: a NUL byte at byte 1", "so this line changes nothing\n"}},
        {"Side=3\nside=1\n",
         {"f.ini:1: ignored: Side=3 is overridden by line 2 (the last line of a key counts)\n", "f.ini:2: value: Side=1\n"}},
    };
    // The failure message prints the whole report, since the usual cause is a changed wording and
    // not a missing line.
    for (const Case& c : cases) {
        std::string text = Text(c.bytes);
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(text, line)) << line << "\nnot in:\n" << text;
    }
}

// Here the line does take effect, but with another value than its text suggests, so the report
// must say both what was written and what the plug-in made of it.
TEST(SettingsReport, LinesReadOtherwiseThanMeantAreWarned) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The big numbers sit at the edges of the types. 16777217 is 2^24 + 1, the first whole number
    // a float cannot hold, and reads as 16777216. 2147483520 is 2^31 - 128, the largest float
    // below 2^31. Forty nines are about 1e40, beyond the largest float of about 3.4e38, so they
    // read as infinity, and the sentences about the layout must still make sense with it. There
    // Y=0.5 of 1080 gives the 540 px.
    const Case cases[] = {
        {longComment() + "Size=5\n",
         {"f.ini:1: warning: bytes 256-261 of the line (Size=5) are past the 255 bytes", "and they set Size=5\n",
          "f.ini:1: value: Size=5\n"}},
        {"Size= 0.2\n", {"f.ini:1: warning: Size has no value (a space or ';' right after '=' ends it), which reads as 0: Size=0; write Size=0.2\n"}},
        {"Time=1e3\nTouch=yes\n",
         {"f.ini:1: warning: Time=1e3 reads as 1: 'e3' is no part of a number, as the plug-in reads no exponent; write Time=1000\n",
          "f.ini:2: warning: Touch=yes reads as 0: 'yes' is no part of a number, as the plug-in reads numbers only; write Touch=1\n"}},
        {"Time=3000ms\n", {"f.ini:1: warning: Time=3000ms reads as 3000: 'ms' is no part of a number (only '-', digits and a '.' "
                           "fraction are)\n"}},
        {"Time=3000.9\nSide=-2.5\n",
         {"f.ini:1: warning: Time=3000.9 reads as 3000: the plug-in keeps whole numbers only and drops the fraction\n",
          "f.ini:2: warning: Side=-2.5 reads as -2: the plug-in keeps whole"}},
        {"Time=2147483647\nSlide=16777217\n",
         {"f.ini:1: warning: Time=2147483647 reads as 2147483520: the plug-in adds up the digits in single precision",
          "f.ini:2: warning: Slide=16777217 reads as 16777216: the plug-in adds up"}},
        {"FadeOut=99999999999\nFadeIn=-3000000000.5\n",
         {"f.ini:1: warning: FadeOut=99999999999 reads as 2147483647: beyond the largest whole number the plug-in keeps, 2147483647\n",
          "f.ini:2: warning: FadeIn=-3000000000.5 reads as -2147483648: beyond the largest whole number the plug-in keeps, -2147483648\n"}},
        {"Size=" + std::string(40, '9') + "\n",
         {"f.ini:1: warning: Size=" + std::string(40, '9') + " reads as infinity: the number is beyond the largest",
          "the centre logo (infinitely many px) is wider than the screen"}},
        {"SideScale=-" + std::string(40, '9') + "\nY=0.5\nSize=" + std::string(40, '9') + "\n",
         {"reads as minus infinity: the number", "the logos run off the bottom of the screen (from 540 px to infinitely many px)"}},
        {"Folder=my logos\n", {"f.ini:1: warning: Folder=my: the name ends at the space, ' logos' is dropped\n"}},
        {"Folder=m\xC3\xBAsica \xC3\xA9\n",
         {"f.ini:1: warning: Folder=m\\xC3\\xBAsica: the name ends at the space, ' \\xC3\\xA9' is dropped\n",
          "f.ini:1: value: Folder=m\\xC3\\xBAsica\n"}},
        {"Folder=" + std::string(100, 'a') + "\n",
         {"f.ini:1: warning: Folder is cut to its first 63 bytes: " + std::string(63, 'a') + "\n"}},
    };
    for (const Case& c : cases) {
        std::string text = Text(c.bytes);
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(text, line)) << line << "\nnot in:\n" << text;
    }
    // What reads as meant draws no word: numbers with a fraction or trailing zeros, CR LF, a
    // comment after the value.
    for (const char* meant : {"Size=0.30\r\nSideScale=1.\r\nTime=3000 ; ms\r\nFolder=mypack;x\n", "Folder=mypack ; mine\n",
                              "Time=3000.0\nSide=3\nSlide=16777216\nFolder=mypack\n"}) {
        // Neither word may occur anywhere in the report, so these files must keep to lines that
        // all take effect: a comment line or a blank key would bring in "ignored". All of them end
        // in the same folder, which shows that the ';' and the space before it are cut off the
        // name.
        std::string text = Text(meant);
        EXPECT_EQ(text.find("warning"), std::string::npos) << text;
        EXPECT_EQ(text.find("ignored"), std::string::npos) << text;
        EXPECT_TRUE(Has(text, "value: Folder=mypack\n")) << text;
    }
    // The value must come out as 1, without the bare point and without the carriage return that
    // stands before the line feed.
    EXPECT_TRUE(Has(Text("Size=0.30\r\nSideScale=1.\r\n"), "f.ini:2: value: SideScale=1\n"));
}

// ---- The mistakes modders make, each with its warning and the fix it suggests.

template <class T, class D> void SetDefault(T& variable, D value) { variable = (T)value; }
// The text setting is a char array, which cannot be assigned, so it needs this overload beside the
// template. Being no template, it is preferred when both match. snprintf cuts a text that is too
// long and still ends it with a NUL.
void SetDefault(SettingText& variable, const char* value) { snprintf(variable, sizeof(variable), "%s", value); }

// Numbers and switches alike go through float to the report's own number text, so true becomes "1"
// and a whole number above 2^24 may come out rounded.
template <class T> std::string AsText(T value) { return SettingNumberText((float)value); }
// Taken for the folder, as the cast to float in the template could not compile for a char array.
std::string AsText(const SettingText& value) { return value; }

// What the plug-in's own reader sets `key` to from these bytes, starting from its built-in
// defaults; the plug-in's settings are put back as they were.
std::string PluginReads(const std::string& bytes, const std::string& key) {
// Declares one local copy for each row of the settings table, at function scope so that the
// restoring macro further down can name it. memcpy serves numbers and the char array alike. The
// function must not return between saving and restoring, or later tests would start from the
// settings of this one.
#define SAVE_SETTING(name, kind, ...) Setting##kind saved##name; memcpy(&saved##name, &name, sizeof(name));
    SETTINGS_TABLE(SAVE_SETTING)
#undef SAVE_SETTING
#define RESET_SETTING(name, kind, value, ...) SetDefault(name, SETTING_DEFAULT_VALUE(kind, value));
    SETTINGS_TABLE(RESET_SETTING)
#undef RESET_SETTING
    FILE* file = fmemopen((void*)bytes.data(), bytes.size(), "r");
    // The reader writes to the plug-in's global settings, not to an object of its own, hence the
    // saving, resetting and restoring around it.
    ReadSettingsLines(file);
    fclose(file);
    std::string value = "no such setting";
// Compares the key with each setting's name as the table spells it, case included, although the
// reader itself takes keys in any case. A key must therefore be passed here in the table's
// spelling.
#define READ_BACK(name, ...) if (key == #name) value = AsText(name);
    SETTINGS_TABLE(READ_BACK)
#undef READ_BACK
#define RESTORE_SETTING(name, ...) memcpy(&name, &saved##name, sizeof(name));
    SETTINGS_TABLE(RESTORE_SETTING)
#undef RESTORE_SETTING
    return value;
}

// Whether the plug-in reads the fix "Key=value" as `meant`: a number within a unit or two in the
// float's last place (the reader's single precision), a folder exactly.
void ExpectReadAsMeant(const std::string& fix, const std::string& meant) {
    // The key is cut from the fix itself, up to the '=', so a suggestion with a wrong key is
    // looked up under that wrong key. The line feed makes it a complete line, as a modder would
    // save it.
    std::string key = fix.substr(0, fix.find('=')), read = PluginReads(fix + "\n", key);
    if (key == "Folder") {
        EXPECT_EQ(read, meant) << fix;
        return;
    }
    double want = strtod(meant.c_str(), nullptr), got = strtod(read.c_str(), nullptr);
    // The tolerance is relative above 1 and absolute below it: for 2500 it is 0.0025, for 0.25 it
    // is 0.000001. A purely relative one would shrink to nothing when the meant value is 0, as in
    // Touch=0.
    EXPECT_NEAR(got, want, 1e-6 * std::max(1.0, fabs(want))) << fix << " reads as " << read;
}

// Widens ASCII only: each character becomes itself and one zero byte, the zero first when
// big-endian. With a mark, "S" becomes FF FE 53 00 in little-endian and FE FF 00 53 in big-endian.
std::string Utf16(const std::string& ascii, bool bigEndian, bool mark) {
    std::string wide = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return wide;
}

// As above, with three zero bytes beside each character. These marks hold NUL bytes, so they need
// the s suffix, which the UTF-16 marks do not. The little-endian mark FF FE 00 00 starts with the
// whole UTF-16 one, so a file with it could be taken for UTF-16; a case below expects it to be
// told as UTF-32.
std::string Utf32(const std::string& ascii, bool bigEndian, bool mark) {
    std::string wide = mark ? (bigEndian ? "\0\0\xFE\xFF"s : "\xFF\xFE\0\0"s) : "";
    for (char c : ascii) wide += bigEndian ? std::string{'\0', '\0', '\0', c} : std::string{c, '\0', '\0', '\0'};
    return wide;
}

// Goes one step further than the wording: every fix listed must stand in the report as a
// suggestion, and is then fed back through the plug-in's reader to show that following the advice
// gives the value the modder wanted.
TEST(SettingsReport, MistakesModdersMakeAreWarnedAndEachFixReadsAsMeant) {
    struct Fix {
        std::string line, meant; // "Size=0.2", as the report suggests it, and the value the modder meant
    };
    // One faulty file and all that is expected of its report. An empty list of fixes means that no
    // suggestion is checked, as for the wrong encodings, where the advice is to save the file
    // differently; the absent texts guard against a second, misleading message about the same
    // fault.
    struct Case {
        std::string name, bytes;
        std::string summary;            // the report's first line
        std::vector<std::string> lines; // parts of the report that must be there
        std::vector<Fix> fixes;
        std::vector<std::string> absent;
    };
    // A file without any fault, with CR LF line ends, that the encoding cases wrap. The byte-order
    // mark case uses it as it is, so the same text shows that the wrapping alone causes the
    // warnings.
    const std::string file = "[Dialglyphs]\r\nSize=0.25\r\nSide=3\r\n";
    const std::string wide = "f.ini: warning: the file is ";
    // The same words follow each of the four UTF-16 warnings. The UTF-32 ones differ, as they
    // speak of three NUL bytes beside each letter.
    const std::string saveAs = ": the plug-in reads single bytes and finds a NUL byte beside each letter, so it changes nothing; "
                               "save it as UTF-8 or plain text (ANSI) instead\n";
    // An unknown key is counted apart from the warnings in the summary, though its line says
    // "warning", while a known key spoilt by spaces counts as a warning. Sixe is one letter away
    // from both Size and Side, so both are named and no fix is offered. In the last case Size=2
    // means twice the screen height, 2 x 1080 = 2160 px, which is more than the 1920 px of width.
    const Case cases[] = {
        {"misspelt keys", "Szie=0.25\nSideAplha=200\nHideTxt=0\n", "0 warnings, 3 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: Szie is no setting, so this line changes nothing; did you mean Size? Then write Size=0.25\n",
          "f.ini:2: warning: SideAplha is no setting, so this line changes nothing; did you mean SideAlpha? Then write SideAlpha=200\n",
          "f.ini:3: warning: HideTxt is no setting, so this line changes nothing; did you mean HideText? Then write HideText=0\n"},
         {{"Size=0.25", "0.25"}, {"SideAlpha=200", "200"}, {"HideText=0", "0"}}, {}},
        {"a letter doubled, missing, or a space in the key", "YY=0.05\nFadeOu=400\nSide Scale=0.5\nFolders=mine\n",
         "0 warnings, 4 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: YY is no setting, so this line changes nothing; did you mean Y? Then write Y=0.05\n",
          "did you mean FadeOut? Then write FadeOut=400\n", "did you mean SideScale? Then write SideScale=0.5\n",
          "did you mean Folder? Then write Folder=mine\n"},
         {{"Y=0.05", "0.05"}, {"FadeOut=400", "400"}, {"SideScale=0.5", "0.5"}, {"Folder=mine", "mine"}}, {}},
        {"keys near two settings, or none", "Sixe=3\nX=1\nLogo=big\n", "0 warnings, 3 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: Sixe is no setting, so this line changes nothing; did you mean Size or Side?\n",
          "f.ini:2: warning: X is no setting, so this line changes nothing; the settings are Size, Y, Time, FadeIn, FadeOut, Side, "
          "SideScale, SideAlpha, Gap, Slide, Touch, GameRadio, HideText, Folder and Debug\n",
          "f.ini:3: warning: Logo is no setting"},
         {}, {"Then write"}},
        {"spaces and a decimal comma", "Size = 0,2\n", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: spaces around the '=' or before the key make 'Size ' a key the plug-in does not know, so this line "
          "changes nothing; write Size=0.2 (the plug-in reads a comma as the end of the number, so 0,2 would read as 0)\n"},
         {{"Size=0.2", "0.2"}}, {}},
        {"spaces before the key", " Y=0.1\nGap =0.1 ; wider\n", "2 warnings, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: spaces around the '=' or before the key make ' Y' a key the plug-in does not know, so this line changes "
          "nothing; write Y=0.1\n", "f.ini:2: warning: spaces around", "; write Gap=0.1\n", "f.ini: value: Y=0.015 (default)\n"},
         {{"Y=0.1", "0.1"}, {"Gap=0.1", "0.1"}}, {}},
        {"values read otherwise than meant", "Gap=0,1\nFadeOut=2.5e3\nY=+0.02\nTouch=off\nSlide= 300\nFolder= mine\n",
         "6 warnings, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: Gap=0,1 reads as 0: ',1' is no part of a number, as the plug-in reads a comma as the end of the number; "
          "write Gap=0.1\n",
          "f.ini:2: warning: FadeOut=2.5e3 reads as 2: 'e3' is no part of a number, as the plug-in reads no exponent; write FadeOut=2500\n",
          "f.ini:3: warning: Y=+0.02 reads as 0: '+0.02' is no part of a number, as the plug-in reads no '+'; write Y=0.02\n",
          "f.ini:4: warning: Touch=off reads as 0: 'off' is no part of a number, as the plug-in reads numbers only; write Touch=0\n",
          "f.ini:5: warning: Slide has no value (a space or ';' right after '=' ends it), which reads as 0: Slide=0; write Slide=300\n",
          "f.ini:6: warning: Folder has no value (a space or ';' right after '=' ends it), so Folder stays radio; write Folder=mine\n"},
         {{"Gap=0.1", "0.1"}, {"FadeOut=2500", "2500"}, {"Y=0.02", "0.02"}, {"Touch=0", "0"}, {"Slide=300", "300"},
          {"Folder=mine", "mine"}},
         {}},
        {"quotes and no-break spaces, as copied from a web page", "Folder=\"mypack\"\nGap='0.1'\nSide\xC2\xA0=3\n",
         "3 warnings, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: Folder=\"mypack\" keeps its quotes: the plug-in looks for the logos in texdb/\"mypack\"/; write "
          "Folder=mypack\n",
          "f.ini:2: warning: Gap='0.1' reads as 0: ''0.1'' is no part of a number, as the plug-in takes quotes as part of the value; "
          "write Gap=0.1\n",
          "f.ini:3: warning: spaces around the '=' or before the key make 'Side\\xC2\\xA0' (\\xC2\\xA0 is a no-break space, as "
          "text copied from a web page has) a key the plug-in does not know, so this line changes nothing; write Side=3\n"},
         {{"Folder=mypack", "mypack"}, {"Gap=0.1", "0.1"}, {"Side=3", "3"}}, {}},
        {"a folder name ending in a no-break space", "Folder=mine\xC2\xA0\n", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: Folder=mine\\xC2\\xA0 keeps its no-break spaces (\\xC2\\xA0): the plug-in looks for the logos in "
          "texdb/mine\\xC2\\xA0/; write Folder=mine\n"},
         {{"Folder=mine", "mine"}}, {}},
        {"a setting without '='", "Size 0.3\nSide: 1\nTime\n", "3 warnings, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: no '=' in 'Size 0.3', so this line changes nothing; write Size=0.3\n",
          "f.ini:2: warning: no '=' in 'Side: 1', so this line changes nothing; write Side=1\n",
          "f.ini:3: warning: no '=' in 'Time', so this line changes nothing; write its value after an '=', as in Time=3000\n"},
         {{"Size=0.3", "0.3"}, {"Side=1", "1"}}, {}},
        {"UTF-16LE with a byte-order mark", Utf16(file, false, true), "1 warning, 0 unknown keys, 0 empty logo slots",
         {wide + "UTF-16 (little-endian, with a byte-order mark), as Notepad saves it as \"Unicode\"" + saveAs}, {}, {"NUL byte at"}},
        {"UTF-16LE without a byte-order mark", Utf16(file, false, false), "1 warning, 0 unknown keys, 0 empty logo slots",
         {wide + "UTF-16 (little-endian, without a byte-order mark), as Notepad saves it as \"Unicode\"" + saveAs}, {}, {"NUL byte at"}},
        {"UTF-16BE with a byte-order mark", Utf16(file, true, true), "1 warning, 0 unknown keys, 0 empty logo slots",
         {wide + "UTF-16 (big-endian, with a byte-order mark), as Notepad saves it as \"Unicode big endian\"" + saveAs}, {}, {"NUL byte at"}},
        {"UTF-16BE without a byte-order mark", Utf16(file, true, false), "1 warning, 0 unknown keys, 0 empty logo slots",
         {wide + "UTF-16 (big-endian, without a byte-order mark), as Notepad saves it as \"Unicode big endian\"" + saveAs}, {}, {"NUL byte at"}},
        {"UTF-32LE with a byte-order mark", Utf32(file, false, true), "1 warning, 0 unknown keys, 0 empty logo slots",
         {wide + "UTF-32 (little-endian, with a byte-order mark): the plug-in reads single bytes and finds three NUL bytes beside "
                 "each letter, so it changes nothing; save it as UTF-8"}, {}, {"NUL byte at"}},
        {"UTF-32BE without a byte-order mark", Utf32(file, true, false), "1 warning, 0 unknown keys, 0 empty logo slots",
         {wide + "UTF-32 (big-endian, without a byte-order mark)"}, {}, {"NUL byte at"}},
        {"CR line ends", "[Dialglyphs]\rSize=0.25\rSide=3", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"f.ini: warning: the lines end in a carriage return alone (CR, as old Mac editors end them): the plug-in ends a line only at "
          "a line feed and reads the whole file as one line, so it changes nothing; save it with Windows (CR LF) or Unix (LF) line ends\n"},
         {}, {"section header"}},
        {"CR line ends, the first line a setting", "Size=0.25\rSide=3\r", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"so of all it holds only Size=0.25 takes effect; save it with"}, {}, {}},
        {"one carriage return alone among line feeds", "Size=0.25\rSide=3\nGap=0.1\n", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: a carriage return without a line feed after 'Size=0.25': the plug-in ends a line only at a line feed, so "
          "'Side=3' is part of this line and changes nothing; put it on a line of its own\n"},
         {}, {}},
        {"CR LF with a byte-order mark before the section header", "\xEF\xBB\xBF" + file, "No problems found",
         {"f.ini:1: ignored: a section header ([Dialglyphs]), after a byte-order mark, which does no harm before it",
          "f.ini:2: value: Size=0.25\n", "f.ini:3: value: Side=3\n"},
         {}, {"warning"}},
        {"CR LF with a byte-order mark before a key", "\xEF\xBB\xBFSize=0.25\r\nSide=3\r\n", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: a byte-order mark (EF BB BF, as an editor's \"UTF-8 with BOM\" writes it) before the key makes "
          "'\\xEF\\xBB\\xBFSize' a key the plug-in does not know, so this Size changes nothing; save the file as UTF-8 without the "
          "mark, or let it begin with a line the mark does no harm to, such as [Dialglyphs]\n",
          "f.ini: value: Size=0.17 (default)\n"},
         {}, {}},
        {"a byte-order mark before a key with spaces", "\xEF\xBB\xBFSize = 0.3\n", "1 warning, 0 unknown keys, 0 empty logo slots",
         {"such as [Dialglyphs]; write Size=0.3\n"}, {{"Size=0.3", "0.3"}}, {}},
        {"a Folder that leaves texdb among four other faults", "Folder=../x\nSide=20\nSize=2\nSideAlpha=300\nY=-0.5\n",
         "5 warnings, 0 unknown keys, 0 empty logo slots",
         {"f.ini:1: warning: Folder=../x (line 1) leaves the texdb folder: the plug-in looks for the logos in texdb/../x/, outside it; "
          "the preview and the studio lay logos out only inside texdb, so they leave every slot empty\n",
          "f.ini:2: warning: Side=20 (line 2): the strip draws each station of the ring once",
          "f.ini:3: warning: Size=2 (line 3): the centre logo (2160 px) is wider than the screen",
          "f.ini:4: warning: SideAlpha=300 (line 4): above 255", "f.ini:5: warning: Y=-0.5 (line 5) with Size=2 (line 3): the logos run off the top",
          "f.ini:1: value: Folder=../x\n"},
         {}, {}},
    };
    for (const Case& c : cases) {
        // Adds the case's name to every failure inside the loop, including those raised in
        // ExpectReadAsMeant, which does not know the case.
        SCOPED_TRACE(c.name);
        // ReportDocument, unlike the ReportText used by the other tests, puts the summary on the
        // first line, and this test checks it.
        std::string text = ReportDocument(SettingsReport("f.ini", c.bytes, 1920, 1080));
        // The text up to the first line feed must equal the summary in full, so a wrong count in
        // any of its three parts fails.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.summary) << text;
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(text, line)) << line << "\nnot in:\n" << text;
        for (const std::string& line : c.absent) EXPECT_FALSE(Has(text, line)) << line << "\nin:\n" << text;
        for (const Fix& fix : c.fixes) {
            // The suggestion must end the line or be followed by a remark in brackets. Searching
            // for the fix alone would let "write Size=0.25" pass for Size=0.2.
            EXPECT_TRUE(Has(text, "write " + fix.line + "\n") || Has(text, "write " + fix.line + " (")) << fix.line << "\nnot in:\n" << text;
            ExpectReadAsMeant(fix.line, fix.meant);
        }
        // Warnings come before every note, right after the summary.
        size_t lastWarning = text.rfind(": warning: "), firstNote = text.find(": value: ");
        // The last warning is compared with the first value note. A report without warnings gives
        // npos, the largest size_t, which would fail the comparison, so it counts as position 0. A
        // report without any value note gives npos on the other side and passes.
        EXPECT_LT(lastWarning == std::string::npos ? 0 : lastWarning, firstNote) << text;
    }
    // A byte-order mark before a key is mended, as the warning says, by a line before it.
    EXPECT_EQ(PluginReads("\xEF\xBB\xBF[Dialglyphs]\r\nSize=0.25\r\n", "Size"), "0.25");
    // The text is turned back into a float and not a double, because EXPECT_EQ is exact and 0.17
    // as a double is another number than 0.17 as a float.
    EXPECT_EQ(strtof(PluginReads("\xEF\xBB\xBFSize=0.25\r\n", "Size").c_str(), nullptr), kDefaultSize) << "the mark makes the key unknown";
}

// These values are read just as they are written; it is the strip they lead to that is invisible
// or leaves the screen. Each warning must name every setting that has a part in it, with its line,
// or with "(default)" when the file does not set it.
TEST(SettingsReport, SettingsThatDrawNothingOrOffTheScreenAreWarnedWithTheirLine) {
    struct Case {
        std::string bytes;
        // The same settings can fit one screen and not another, so each case brings its own size.
        int width, height;
        std::string line;
    };
    // Size and Y are shares of the screen height. With Y=0.9 on 1080 lines the logos start at 972
    // px and, being 0.17 x 1080 = 184 px tall, end at 1156 px, past the bottom; with Y=2 they
    // start at 2160 px, wholly below it. On the 64x8192 screen the default size gives 0.17 x 8192
    // = 1393 px. A file that sets nothing has no line to point at, so those warnings begin with
    // "f.ini:" alone.
    const Case cases[] = {
        {"Size=-1\n", 1920, 1080, "f.ini:1: warning: Size=-1 (line 1): the logos have no size, nothing is drawn\n"},
        {"Size=0\n", 1920, 1080, "f.ini:1: warning: Size=0 (line 1): the logos have no size"},
        {"Side=-1\n", 1920, 1080, "f.ini:1: warning: Side=-1 (line 1): below 0, nothing is drawn"},
        {"\nY=2\n", 1920, 1080, "f.ini:2: warning: Y=2 (line 2) with Size=0.17 (default): the logos stand below the screen"},
        {"Y=-1\n", 1920, 1080, "f.ini:1: warning: Y=-1 (line 1) with Size=0.17 (default): the logos stand above the screen"},
        {"Y=0.9\n", 1920, 1080, "f.ini:1: warning: Y=0.9 (line 1) with Size=0.17 (default): the logos run off the bottom"},
        {"", 1080, 1920, "f.ini: warning: Side=2 (default) with Size=0.17 (default)"},
        {"", 64, 8192, "f.ini: warning: Size=0.17 (default): the centre logo (1393 px) is wider than the screen on the 64x8192"},
        {"SideAlpha=0\n", 1920, 1080, "f.ini:1: warning: SideAlpha=0 (line 1): the side logos are invisible\n"},
        {"SideAlpha=300\n", 1920, 1080, "f.ini:1: warning: SideAlpha=300 (line 1): above 255, the side logos are drawn solid"},
        {"SideScale=0\n", 1920, 1080, "f.ini:1: warning: SideScale=0 (line 1): the side logos have no size"},
        {"Time=100\n", 1920, 1080,
         "f.ini:1: warning: Time=100 (line 1) ends before the fade-in, FadeIn=150 (default), is done: the strip never shows at full strength\n"},
        {"Time=-5\n", 1920, 1080, "f.ini:1: warning: Time=-5 (line 1): below 0 counts as 0"},
    };
    // Unlike the tests above, each case checks a single line, as other warnings may rightly stand
    // beside it.
    for (const Case& c : cases) {
        std::string text = Text(c.bytes, c.width, c.height);
        EXPECT_TRUE(Has(text, c.line)) << c.line << "\nnot in:\n" << text;
    }
    // The defaults on common screens, and the default file, draw no warning.
    for (auto [w, h] : {std::pair{1920, 1080}, {2340, 1080}, {1440, 1080}, {2560, 1600}, {1280, 720}})
        EXPECT_EQ(Text("", w, h).find("warning"), std::string::npos) << w << "x" << h;
    // The text is taken with its stated length, not up to a NUL. The line numbers expected below
    // are those of this default file, so adding or removing a line in it means changing them here
    // too.
    std::string defaults = Text(std::string(DefaultSettingsText, kDefaultSettingsTextSize));
    EXPECT_EQ(defaults.find("warning"), std::string::npos) << defaults;
    // As the file writes them, though the reader misses 0.17, 0.015 and 0.08 by a unit in the last
    // place; the built-in defaults show the same.
    for (const char* line : {"f.ini:3: value: Size=0.17\n", "f.ini:4: value: Y=0.015\n", "f.ini:16: value: Gap=0.08\n",
                             "f.ini:14: value: SideScale=0.85\n"})
        EXPECT_TRUE(Has(defaults, line)) << line << defaults;
    EXPECT_TRUE(Has(defaults, "f.ini:28: value: HideText=1\n"));
    // No line number and "(default)": the default file leaves Folder unset, so the value comes
    // from the built-in default.
    EXPECT_TRUE(Has(defaults, "f.ini: value: Folder=radio (default)\n"));
}

// The rings the strip steps through, without the MP3 player and with it, and what a ring of
// count stations draws at rest with Side neighbours asked for: each station once, the left side
// taking the odd one.
int RingCount(bool mp3) { return (int)ExpectedRing(mp3).size(); }
// The two sides and the centre logo together never exceed the ring. A ring of ten gives at most 5
// on the left and 4 on the right, which is 10 with the centre; a ring of eleven gives 5 and 5,
// which is 11.
int LeftOf(int side, int count) { return std::min(side, count / 2); }
int RightOf(int side, int count) { return std::min(side, (count - 1) / 2); }
// The report spells these counts as words, so the expected text must too. Outside 9 to 13 the
// table has no entry, and the number is written in digits.
std::string CountName(int count) {
    const char* names[] = {"nine", "ten", "eleven", "twelve", "thirteen"};
    return count >= 9 && count <= 13 ? names[count - 9] : std::to_string(count);
}
// Equal sides are told as one number, unequal ones are called lopsided. Side=5 in a ring of ten
// gives "5 logos on the left and 4 on the right, lopsided".
std::string SidesSaid(int side, int count) {
    int left = LeftOf(side, count), right = RightOf(side, count);
    if (left == right) return std::to_string(left) + " logos on each side";
    return std::to_string(left) + " logos on the left and " + std::to_string(right) + " on the right, lopsided";
}
// Builds the expected warning from the real rings instead of fixed numbers, so it still holds when
// a station is added to the table. The closing words come only when even the longer ring cannot
// fill the left side: with a ring of eleven that is Side=6 but not Side=5.
std::string SidesLine(int side) {
    int bare = RingCount(false), full = RingCount(true);
    return "f.ini:1: warning: Side=" + std::to_string(side) +
           " (line 1): the strip draws each station of the ring once: without the MP3 player (" + CountName(bare) +
           " stations) " + SidesSaid(side, bare) + "; with it (" + CountName(full) + ") " + SidesSaid(side, full) +
           (LeftOf(side, full) < side ? ", never the " + std::to_string(side) + " asked for" : "");
}
// The left and right edges of the strip's logos at rest (default settings but Size), from the
// layout's centre logo and side pitch.
std::pair<float, float> Edges(int side, int count, int width, int height, float size = 0.17f) {
    // Passes Size, Y, Gap, SideScale and Side. The fixed numbers are the built-in defaults and
    // must follow them when they change, or the expected pixels no longer match those of the
    // report.
    StripLayout layout = LayOutStrip(width, height, size, 0.015f, 0.08f, 0.85f, side);
    // Finds the outer edge on one side, with towards as -1 for left and 1 for right. The outermost
    // logo's middle lies at the first side distance plus one pitch for each further logo, and half
    // a side logo is added to reach its edge.
    auto edge = [&](int logos, float towards) {
        // Without side logos the strip ends where the centre logo does, and the formula below
        // would step one pitch back towards the centre.
        if (logos == 0) return layout.centreX + towards * layout.logoSize / 2;
        return layout.centreX + towards * (layout.firstSideDistance + (logos - 1) * layout.sidePitch + layout.sideLogoSize / 2);
    };
    return {edge(LeftOf(side, count), -1.0f), edge(RightOf(side, count), 1.0f)};
}
// A screen width of at least `width` that holds the strip of either ring, centred on it.
int WideEnough(int width, int side, int height, float size = 0.17f) {
    // Both rings are measured at the width given, and the farther edge on either side counts,
    // because an uneven strip reaches farther on the left. This relies on the distances from the
    // centre staying the same when the screen gets wider.
    int needed = width;
    for (bool mp3 : {false, true}) {
        auto [left, right] = Edges(side, RingCount(mp3), width, height, size);
        float half = std::max(width / 2.0f - left, right - width / 2.0f);
        // Rounded up for each half, with 2 px to spare so that rounding cannot put the strip on
        // the very edge. A half of 600.2 px gives 2 x 601 + 2 = 1204 px. Taking the maximum keeps
        // the result at or above the width asked for.
        needed = std::max(needed, 2 * (int)ceilf(half) + 2);
    }
    return needed;
}
// The width and both edges are rounded separately from the exact values, so the printed width can
// differ by 1 from the difference of the printed edges. The report has to round in the same way
// for the texts to match.
std::string SpanSaid(int side, int count, int width, int height) {
    auto [left, right] = Edges(side, count, width, height);
    char text[96];
    snprintf(text, sizeof(text), "%.0f px (from %.0f px to %.0f px)", (double)(right - left), (double)left, (double)right);
    return text;
}

// The strip's width and sides are those of the logos the plug-in draws at rest, for the ring the
// game would have without the MP3 player and with it, one station longer: a ring never fills
// more than half its stations on a side, and the ring of an even count draws one logo fewer on
// the right.
TEST(SettingsReport, TheStripsWidthAndSidesAreThoseOfTheLogosDrawn) {
    struct Case {
        std::string bytes;
        int width, height;
        std::vector<std::string> lines; // each must be there
        std::vector<std::string> absent;
    };
    // Given as an absent text, this part of the sentence excludes the warning for both the centre
    // logo and the whole strip.
    const std::string wider = "wider than the screen";
    // The most either ring draws on a side: Side at it is lopsided for the even ring.
    const int most = std::max(LeftOf(kStationCount, RingCount(false)), LeftOf(kStationCount, RingCount(true)));
    // The three values around the limit behave differently. With rings of ten and eleven the limit
    // is 5: at 6 neither ring can fill the left side, at 5 only the even ring is uneven, and at 4
    // both draw 4 logos on each side.
    const std::string side = "Side=" + std::to_string(most), more = "Side=" + std::to_string(most + 1),
                      fewer = "Side=" + std::to_string(most - 1);
    // The rings differ by one station, so exactly one of them is even, and that is the one whose
    // sides differ when Side is at the limit.
    const int even = RingCount(false) % 2 ? RingCount(true) : RingCount(false);
    // In the first case the screen is at least 2400 px wide, between the 2169 px drawn and the
    // 2561 px that counting every slot would give. A report that counted slots instead of drawn
    // logos would warn there, and the absent text would catch it. When both rings draw the same,
    // the span is told once, without naming the MP3 player.
    const Case cases[] = {
        // Thirteen slots of eleven stations would be 2561 px wide; five a side are drawn, 2169 px.
        {more + "\nSize=0.195\n", WideEnough(2400, most + 1, 1080, 0.195f), 1080, {SidesLine(most + 1) + "\n"}, {wider}},
        {side + "\n", 1024, 768,
         {"f.ini:1: warning: " + side + " (line 1) with Size=0.17 (default), SideScale=0.85 (default), Gap=0.08 (default): the "
          "logos drawn span " + SpanSaid(most, RingCount(true), 1024, 768) + " with the MP3 player in the ring and " +
              SpanSaid(most, RingCount(false), 1024, 768) +
              " without it, wider than the screen on the 1024x768 screen, so the outer logos are cut off\n",
          SidesLine(most) + "\n"},
         {}},
        // Both rings draw the same logos.
        {fewer + "\n", 1024, 768,
         {"f.ini:1: warning: " + fewer + " (line 1) with Size=0.17 (default), SideScale=0.85 (default), Gap=0.08 (default): the "
          "logos drawn span " + SpanSaid(most - 1, RingCount(true), 1024, 768) +
              ", wider than the screen on the 1024x768 screen, so the outer logos are cut off\n"},
         {"lopsided"}},
        {side + "\n", WideEnough(1920, most, 1080), 1080, {SidesSaid(most, even)}, {wider}},
        // Invisible side logos are no strip to be lopsided or too wide.
        {side + "\nSideAlpha=0\n", 1024, 768, {"the side logos are invisible"}, {wider, "lopsided"}},
    };
    for (const Case& c : cases) {
        std::string text = Text(c.bytes, c.width, c.height);
        for (const std::string& line : c.lines) EXPECT_TRUE(Has(text, line)) << line << "\nnot in:\n" << text;
        for (const std::string& line : c.absent) EXPECT_FALSE(Has(text, line)) << line << "\nin:\n" << text;
    }
}

// Compares the bits, since a NaN is not equal to itself under ==. It is also stricter than ==, as
// 0 and -0 count as different.
bool Same(float a, float b) { return memcmp(&a, &b, sizeof(a)) == 0; } // NaNs too
// One overload for each type a setting can have, so that the table macro below can call the same
// name for every row. The folder's char array goes to the one for const char*.
bool Same(int32_t a, int32_t b) { return a == b; }
bool Same(bool a, bool b) { return a == b; }
bool Same(const char* a, const char* b) { return strcmp(a, b) == 0; }

// What the report says it read is what the plug-in's reader sets from the same bytes, and the
// plug-in's settings are as they were before the report.
TEST(SettingsReport, AgreesWithThePluginsReaderAndLeavesItsSettingsAlone) {
    std::string hostile = "\xEF\xBB\xBFSize=0.3\r\nSIZE=0.25\nY=-.5\ny=1.5.5\ntime=2147483647\nFadeIn=-2.7\nFadeOut=1e3\n" +
                          longComment() + "Side=4\nSideScale=0x10\nSideAlpha=300\nGap=1,5\nSlide=12abc\nTouch=0.0001\n"
                          "GameRadio=-1\nHideText=-0\nDebug=yes\nFolder=a=b c\n" +
                          std::string("Slide=\0" "5\n", 9) + std::string(100000, 'z') + "\nTime=7";
    // Values that are neither the defaults nor in the file, one for each kind of storage: a float,
    // a whole number and a text. If the report left its reading behind, or reset the settings to
    // the defaults, the checks after it would fail.
    Size = 0.5f;
    Side = 9;
    strcpy(Folder, "mine");
    ReadSettings read;
    // The last argument receives the values the report has read, with the line that set each, so
    // that they can be compared without taking the text apart.
    SettingsReport("f.ini", hostile, 1920, 1080, &read);
    EXPECT_EQ(Size, 0.5f);
    EXPECT_EQ(Side, 9);
    EXPECT_STREQ(Folder, "mine");

    // The direct read must start from the built-in defaults, as the report's own does. Otherwise a
    // line that leaves its setting as it was would show the marks set above and look like a
    // disagreement.
    Size = 0.17f, Y = 0.015f, Time = 3000, FadeIn = 150, FadeOut = 500, Side = 2, SideScale = 0.85f;
    SideAlpha = 90, Gap = 0.08f, Slide = 250, Touch = true, GameRadio = false, HideText = true, Debug = false;
    strcpy(Folder, "radio");
    // The size is passed along because the bytes hold a NUL in the middle, and a length found by
    // looking for one would lose the last lines.
    FILE* file = fmemopen((void*)hostile.data(), hostile.size(), "r");
    ASSERT_NE(file, nullptr);
    ReadSettingsLines(file);
    fclose(file);
// Compares each field of the report's result with the global setting of the same name. It runs
// over the settings table, so a new setting is covered without a change here.
#define EXPECT_READ_AS_THE_PLUGIN(key, ...) EXPECT_TRUE(Same(read.key, key)) << #key;
    SETTINGS_TABLE(EXPECT_READ_AS_THE_PLUGIN)
#undef EXPECT_READ_AS_THE_PLUGIN
    EXPECT_EQ(read.line.Size, 2);
    EXPECT_EQ(read.line.Side, 8) << "set by the piece past byte 255 of line 8";
    EXPECT_EQ(read.line.Slide, 18) << "a NUL byte right after the '=': an empty value";
    EXPECT_EQ(read.line.Time, 20) << "the last line, without a line feed";
    EXPECT_EQ(read.line.Folder, 17);
    EXPECT_EQ(read.line.SideScale, 9);
}

// ---- Numbers as a person writes them.

float Read(const std::string& text) { return ReadSettingNumber(text.c_str()); }

// The shown text has to be what a person would type, not the full digits of the nearest float, and
// it has to read back to the same float.
TEST(SettingValueText, ShowsTheNumberAPersonWroteNotItsFloatNeighbour) {
    struct Case {
        float value;
        const char* text;
    };
    // Near 2^31 neighbouring floats lie 128 apart, so 2147483500 is close enough to 2147483520 to
    // read back as it, and needs fewer digits. The minus of "-0" is dropped. No text may use an
    // exponent, as the reader stops at the 'e'.
    const Case cases[] = {
        {Read("0.17"), "0.17"},  {Read("0.015"), "0.015"}, {Read("0.08"), "0.08"},   {Read("0.85"), "0.85"},
        {Read("0.9"), "0.9"},    {Read("0.30"), "0.3"},    {Read("5."), "5"},        {Read("-.5"), "-0.5"},
        {Read("-0"), "0"},       {Read("0.00001"), "0.00001"}, // never 1e-05
        {Read("2147483647"), "2147483500"},                     // 2147483520, what the reader made of it
        {1e30f, "1000000000000000000000000000000"},            // a float the reader gives for no short text
    };
    for (const Case& c : cases) EXPECT_EQ(SettingNumberText(c.value), c.text) << c.value;
    // Sixty nines read as infinity, for which the file has no word. It is shown as 1 and 39 zeros
    // instead, which is beyond the largest float, about 3.4e38.
    EXPECT_EQ(SettingNumberText(Read(std::string(60, '9'))), "1" + std::string(39, '0'));
    // Closes the circle: the text shown for infinity must be read as infinity again, or saving the
    // shown value would change the setting.
    EXPECT_TRUE(isinf(Read(SettingNumberText(Read(std::string(60, '9'))))));

    // A built-in default shows as the table writes it.
#define EXPECT_DEFAULT_SHOWN_AS_WRITTEN(key, kind, value, ...)                                       \
    {                                                                                              \
        Setting##kind builtIn = SETTING_DEFAULT_VALUE(kind, value);                                 \
        EXPECT_EQ(SettingValueText(kSetting##key, &builtIn), SETTING_DEFAULT_TEXT(kind, value)) << #key; \
    }
    // Each default from the table is put into a variable of its kind and shown, then compared with
    // the very text the table was written with. A default whose text is not the shortest form,
    // such as 0.30, would fail here.
    SETTINGS_TABLE(EXPECT_DEFAULT_SHOWN_AS_WRITTEN)
#undef EXPECT_DEFAULT_SHOWN_AS_WRITTEN
}

// What a field shows, written into the file, gives the value it showed: for every number of up
// to three decimals from 0 to 20 (the sliders' steps among them), and for numbers of up to seven
// significant digits at random, from 0.0001 to 10^7, read by the plug-in.
TEST(SettingValueText, ShownTextsReadBackToTheValueShown) {
    for (int thousandths = 0; thousandths <= 20000; ++thousandths) {
        char text[32];
        // The text is put together from whole numbers, so no rounding of a float can creep into
        // the input: 12345 gives "12.345" and 5 gives "0.005".
        snprintf(text, sizeof(text), "%d.%03d", thousandths / 1000, thousandths % 1000);
        std::string shown = SettingNumberText(Read(text));
        // The two texts are compared as decimal numbers, so "0.3" is accepted for "0.300" but a
        // neighbour such as 0.30000001 is not. ASSERT ends the test at the first miss; EXPECT
        // could print thousands.
        ASSERT_EQ(strtod(shown.c_str(), nullptr), strtod(text, nullptr)) << text << " shows as " << shown;
        ASSERT_EQ(Read(shown), Read(text)) << text;
    }
    // A fixed seed makes each run try the same numbers, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        // A linear congruential generator that counts on unsigned arithmetic wrapping at 2^32. The
        // low bits of such a generator repeat after a short period, so the lowest eight are
        // dropped before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int i = 0; i < 100000; ++i) {
        // The number gets 1 to 7 digits, and point runs from 0 to 11, so the decimal point lies
        // between four places left of the first digit and seven places right of it.
        int digits = 1 + (int)next(7), point = (int)next(12); // digits before the point: point - 4
        std::string number;
        // The first digit is drawn from 1 to 9, the others from 0 to 9. Without a leading zero the
        // count of digits is also the count of significant ones, and the number cannot be 0.
        for (int d = 0; d < digits; ++d) number += (char)('0' + (d == 0 ? 1 + next(9) : next(10)));
        // Places the point in one of three ways. With the digits 25, point 2 gives "0.0025", point
        // 8 gives "2500" with zeros added up to four places, and point 5 gives "2.5". Point 4
        // gives ".25", without a digit before the point, which the reader takes too.
        std::string text = point < 4 ? "0." + std::string((size_t)(4 - point), '0') + number
                         : (size_t)(point - 4) >= number.size() ? number + std::string((size_t)(point - 4) - number.size(), '0')
                         : number.substr(0, (size_t)(point - 4)) + "." + number.substr((size_t)(point - 4));
        float value = Read(text);
        std::string shown = SettingNumberText(value);
        // Compares floats and not texts: the shown text may have other digits than the one
        // written, as long as the plug-in reads the same value from it.
        ASSERT_EQ(Read(shown), value) << text << " shows as " << shown;
        // The shown text must hold a digit other than 0. If it does not, the search gives npos,
        // which is larger than any size, and the check fails; so a small number cannot be shown as
        // 0.
        ASSERT_LE(shown.find_first_not_of("0."), shown.size()) << shown;
    }
}

// ---- Logos.

std::string Png(int width, int height, int channels) {
    // Every sample is 200, the alpha too where there is one. With 2 or 4 channels the image has an
    // alpha channel, with 3 it has none. The cast comes first so that the product is computed in
    // size_t.
    std::vector<unsigned char> pixels((size_t)width * height * channels, 200);
    int size = 0;
    // The encoder allocates the result and hands it over; the bytes are copied into the string and
    // then released with the library's own macro, to match its allocator. The second argument is
    // the length of a row in bytes.
    unsigned char* bytes = stbi_write_png_to_mem(pixels.data(), width * channels, width, height, channels, &size);
    std::string png((const char*)bytes, (size_t)size);
    STBIW_FREE(bytes);
    return png;
}

// The start of a baseline JPEG as a camera or an editor writes it: the start marker, a JFIF
// segment and the frame header with the size (stb's JPEG writer trips the sanitizers).
std::string Jpeg(int width, int height) {
    // The lengths are given because the bytes hold NULs. There is no picture data, so the result
    // serves only to be recognised and measured, not decoded.
    std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    jpeg += std::string("\xFF\xC0\x00\x11\x08", 5);
    // A JPEG frame header stores the height before the width, both with the high byte first: 16x12
    // becomes 00 0C 00 10. Swapping them would make the report name a 12x16 image.
    jpeg += {(char)(height >> 8), (char)height, (char)(width >> 8), (char)width};
    jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
    return jpeg;
}

std::vector<PackFile> GoodPack() {
    std::vector<PackFile> pack;
    // One small square image with alpha for each station, named after its stem and in the table's
    // order, so pack[0] is the file of row 0.
    for (const StationRow& station : StationTable) pack.push_back({std::string(station.stem) + ".png", Png(8, 8, 4)});
    return pack;
}

// Renames the matching file and gives it new bytes in one step; its other fields go back to their
// defaults. If no file has the name, the pack stays as it was, so a misspelt name in a test
// changes nothing.
void Replace(std::vector<PackFile>* pack, const std::string& name, const std::string& newName, const std::string& bytes) {
    for (PackFile& file : *pack)
        if (file.name == name) file = {newName, bytes};
}

TEST(LogoReport, AGoodPackFillsEverySlot) {
    // The first argument is what the lines of the report begin with, the last the folder named in
    // the texdb paths. They are the same here; the tests below use "p" and "f" to tell them apart.
    std::string text = ReportText(LogoPackReport("mypack", GoodPack(), "mypack"));
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
    EXPECT_EQ(text.find("empty"), std::string::npos) << text;
    EXPECT_TRUE(Has(text, "mypack/head.png: logo: 8x8, fills the head slot (row 0)\n")) << text;
    EXPECT_TRUE(Has(text, "mypack/mp3.png: logo: 8x8, fills the mp3 slot (row 10)\n")) << text;
    // One line for each station and none besides, which also rules out notes that the searches
    // above do not look for.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kStationCount) << text;
}

TEST(LogoReport, EachProblemIsNamedWithItsFile) {
    std::string good = Png(8, 8, 4);
    // A PNG ends with the 12 bytes of its IEND chunk, and before them come the 4 bytes of the IDAT
    // chunk's checksum. Cutting 20 bytes therefore also takes the last 4 bytes of the compressed
    // data, so the image itself ends too soon.
    std::string cut = good.substr(0, good.size() - 20);
    std::string flipped = good;
    // Counted as above, this byte is the first of the checksum that closes the compressed data.
    // The pixels still unpack, but their checksum no longer agrees, which is the "incorrect data
    // check" expected below.
    flipped[flipped.size() - 20] ^= 0x40; // inside the IDAT chunk
    // A GIF stores its size with the low byte first and the width before the height, so these four
    // bytes mean 16x8.
    std::string gif = std::string("GIF89a\x10\x00\x08\x00", 10) + std::string(20, '\0');
    struct Case {
        // The file to change, its new name, its new bytes and the line expected. An empty new name
        // takes the file out of the pack, while empty bytes with a name leave it there as an empty
        // file; the report tells the two apart.
        std::string name, newName, bytes, line;
    };
    // A wrong case gives two messages, one for the file found and one for the slot left empty, so
    // it stands here twice. 1100 x 1100 pixels of 4 bytes are 4,840,000 bytes, the "about 5 MB".
    // The 9000x64 file has no picture data at all, so it must be judged by its header before any
    // decoding. In the tEXt chunk the 7 data bytes follow 8 bytes of length and type, so byte 15
    // is the first of its checksum.
    const Case cases[] = {
        {"mp3.png", "", "", "p/mp3.png: empty: missing: the plug-in reads texdb/f/mp3.png, so the mp3 slot (row 10) stays empty\n"},
        {"head.png", "Head.png", good, "p/Head.png: warning: differs from head.png only in case: the plug-in asks for texdb/f/head.png"},
        {"head.png", "Head.png", good, "p/head.png: empty: missing"},
        {"jah.png", "jah.jpg", Jpeg(16, 16), "p/jah.jpg: warning: the plug-in reads only jah.png for the jah slot (row 2), not this file\n"},
        {"lips.png", "lips.png", Jpeg(16, 12), "p/lips.png: empty: a JPEG (16x12) named .png: the game reads only PNG images, so the lips slot (row 4) stays empty"},
        {"game.png", "game.png", gif, "p/game.png: empty: a GIF (16x8) named .png"},
        {"msx.png", "msx.png", "hello", "p/msx.png: empty: not a PNG named .png"},
        {"msx.png", "msx.png", "", "p/msx.png: empty: an empty file named .png"},
        {"rise.png", "rise.png", cut, "p/rise.png: empty: a broken PNG (the file ends too soon)"},
        {"rise.png", "rise.png", flipped, "p/rise.png: empty: a broken PNG (IDAT: incorrect data check): the game cannot read it"},
        {"dcfm.png", "dcfm.png", Png(16, 8, 4), "p/dcfm.png: warning: 16x8 is not square: every logo is drawn square, so it is stretched\n"},
        {"none.png", "none.png", Png(8, 8, 3), "p/none.png: warning: no alpha channel: its background covers the game's picture"},
        {"none.png", "none.png", Png(8, 8, 3), "p/none.png: logo: 8x8, no alpha channel, fills the none slot (row 9)\n"},
        {"none.png", "none.png", Png(8, 8, 2), "p/none.png: logo: 8x8, fills"},
        {"chatter.png", "chatter.png", Png(1100, 1100, 4),
         "p/chatter.png: warning: 1100x1100 is larger than 1024 px: as a texture it takes about 5 MB of the phone's memory"},
        // The verdict is the decoder's: what it cannot read leaves the slot empty, whatever the header says.
        {"head.png", "head.png", "\x89PNG\n\x1a\n" + SmallPng().substr(8),
         "p/head.png: empty: a PNG whose signature a text-mode copy damaged (its line ends or top bits were changed): the game "
         "cannot read it, so the head slot (row 0) stays empty; copy the file again in binary mode\n"},
        {"head.png", "head.png", SmallPng("", 4, 2),
         "p/head.png: empty: a broken PNG (Invalid IHDR data: Invalid color type/bit depth combination in IHDR): the game cannot read it"},
        {"head.png", "head.png", SmallPng(Chunk("gAMA", Be32(100000))),
         "p/head.png: warning: its gAMA chunk (1.00) is not applied: the strip draws the samples as stored"},
        {"head.png", "head.png", kPngSignature + Chunk("IHDR", Be32(9000) + Be32(64) + std::string("\x08\x06\0\0\0", 5)),
         "p/head.png: empty: 9000x64, wider or taller than the 8192 px that are decoded: it is not decoded, so the head slot (row 0) "
         "stays empty; scale it down (256x256 looks right)\n"},
        {"head.png", "head.png", SmallPng(IccpChunk()),
         "p/head.png: warning: its iCCP colour profile is not applied: the strip draws the samples as stored"},
        {"head.png", "head.png", SmallPng(Chunk("tEXt", std::string("Title\0x", 7)).replace(8 + 7, 1, "\2")),
         "p/head.png: warning: bad checksum in its tEXt chunk: the game's reader passes over it and shows the picture"},
    };
    for (const Case& c : cases) {
        // Every case starts from a new, faultless pack, so the problem found can only come from
        // its one change.
        std::vector<PackFile> pack = GoodPack();
        if (c.newName.empty()) pack.erase(std::remove_if(pack.begin(), pack.end(), [&](const PackFile& f) { return f.name == c.name; }), pack.end());
        else Replace(&pack, c.name, c.newName, c.bytes);
        std::string text = ReportText(LogoPackReport("p", pack, "f"));
        EXPECT_TRUE(Has(text, c.line)) << c.line << "\nnot in:\n" << text;
    }
}

TEST(LogoReport, ARefusedFileOrAnSrgbGammaIsToldAsSuch) {
    std::vector<PackFile> pack = GoodPack();
    pack[0].bytes.clear();
    // A file can be refused before it is read. The report must then give this reason, and not call
    // it an empty file because it has no bytes.
    pack[0].refused = "not a regular file (a FIFO)";
    // A gAMA chunk holds the gamma times 100000, so 45455 is 0.45455, or 1/2.2. This is the
    // counterpart of the 1.00 above, which does draw a warning.
    Replace(&pack, "mp3.png", "mp3.png", SmallPng(Chunk("gAMA", Be32(45455))));
    std::string text = ReportText(LogoPackReport("p", pack, "f"));
    EXPECT_TRUE(Has(text, "p/head.png: empty: not a regular file (a FIFO): it is not read, so the head slot (row 0) stays empty\n")) << text;
    // The logo fills its slot and the missing alpha channel is still told, so leaving out the
    // gamma warning has not silenced the other remarks about the file.
    EXPECT_TRUE(Has(text, "p/mp3.png: logo: 2x1, no alpha channel, fills the mp3 slot (row 10)\n")) << text;
    EXPECT_FALSE(Has(text, "gAMA")) << "sRGB's own gamma is what drawing as stored shows:\n" << text;
}

} // namespace
