// A personal package's INSTALL.txt, name and settings check (tools/release/personal_package.h):
// the text tells the package's own folder and stations, the settings file's step is the one a
// player cannot skip when Folder moves the logos, and a file that is not text is refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "display/station_table.h"
#include "release/personal_package.h"

namespace {

// One entry for each of the kStationCount stations, all alike, so a test can then change single
// stations by index.
std::vector<LogoSource> Logos(LogoSource all) { return std::vector<LogoSource>(kStationCount, all); }

bool Says(const std::string& text, const std::string& words) { return text.find(words) != std::string::npos; }

// The line of the text that holds `words`, empty when none does.
std::string LineWith(const std::string& text, const std::string& words) {
    // Only the first match counts, so callers add the spaces around the words to reach the line
    // they mean.
    size_t at = text.find(words);
    if (at == std::string::npos) return "";
    // On the first line rfind finds no line feed and gives npos; adding 1 wraps it to 0, the start
    // of the text. On a last line without a line feed, end is npos and substr stops at the end of
    // the text.
    size_t start = text.rfind('\n', at) + 1, end = text.find('\n', at);
    return text.substr(start, end - start);
}

// The text with its lines joined by spaces, as a person reads it.
std::string Joined(std::string text) {
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed becomes one space, or none at the very start or after a space: both "a\n  b"
        // and "a\n\nb" give "a b". Spaces inside a line stay as they are.
        if (text[i] != '\n') joined += text[i];
        else if (!joined.empty() && joined.back() != ' ') joined += ' ';
        // Skips the next line's indentation, so that a sentence wrapped inside an indented
        // paragraph still matches as one run of words.
        if (text[i] == '\n') while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return joined;
}

} // namespace

TEST(PersonalPackage, TheTextNamesItsFolderAndWhereEachStationsLogoComesFrom) {
    std::vector<LogoSource> logos = Logos(LogoSource::kPlaceholder);
    // Stations 0 and 2 differ from the rest, which leaves kStationCount - 2 placeholders for the
    // sentence with the counts below.
    logos[0] = LogoSource::kOwn;
    logos[2] = LogoSource::kEmpty;
    std::string text = PersonalInstallText("1.00", "Side=1\r\nFolder=mine\r\n", logos);
    const struct {
        const char* line; // a line that holds this
        const char* says; // and this
    } rows[] = {
        {"  files/texdb/mine/head.png ", "HEAD RADIO: your own logo"},
        {"  files/texdb/mine/dcfm.png ", "DOUBLE CLEF FM: a placeholder badge"},
        {"  JAH RADIO ", "no logo (jah.png): its slot stays empty"},
        {"  adb shell ls ", "/sdcard/Android/data/com.rockstar.gta3/files/texdb/mine/"},
        {"  Side=1 ", "line 1"},
        {"  Folder=mine ", "line 2"},
    };
    for (const auto& row : rows) EXPECT_TRUE(Says(LineWith(text, row.line), row.says)) << row.line << "\n" << text;
    // The sentences below may be wrapped anywhere, so they are sought in the joined text, while
    // the rows above need the text's real lines.
    std::string read = Joined(text);
    const std::string counts = "It has 1 logo of its own, " + std::to_string(kStationCount - 2) +
                               " placeholder badges and 1 station without a logo.";
    for (const std::string& words : {std::string("a personal package, Dialglyphs-1.00-mine:"), counts,
                                     std::string("replacing the one that is there. Do not skip this step"),
                                     std::string("with another one it keeps reading texdb/radio/."),
                                     std::string("keep a copy of the old settings file")})
        EXPECT_TRUE(Says(read, words)) << words << "\n" << text;
    // The "files/" prefix matters: the text must mention plain "texdb/radio/" in one of the
    // sentences required above, but must not send any file there.
    EXPECT_FALSE(Says(text, "files/texdb/radio/")) << text;
    EXPECT_FALSE(Says(text, "files/texdb/mine/jah.png")) << "names a logo the package does not hold";
}

TEST(PersonalPackage, WithTheDefaultFolderTheSettingsStepMayBeSkippedAndNothingIsSetButTheDefaults) {
    // A comment sets nothing, so the folder falls back to radio and the list of settings is told
    // as empty.
    std::string text = PersonalInstallText("1.00", "; only a comment\n", Logos(LogoSource::kOwn));
    EXPECT_TRUE(Says(LineWith(text, "  files/texdb/radio/mp3.png "), "MP3 PLAYER: your own logo")) << text;
    EXPECT_TRUE(Says(text, "(none: every setting keeps its default)")) << text;
    EXPECT_TRUE(Says(Joined(text), "It has " + std::to_string(kStationCount) + " logos of its own, 0 placeholder badges and 0 stations without"))
        << text;
    EXPECT_TRUE(Says(Joined(text), "Skip it only to keep settings you like better.")) << text;
    EXPECT_FALSE(Says(text, "Do not skip")) << text;
}

TEST(PersonalPackage, EveryLineIsShortPlainText) {
    std::vector<LogoSource> logos = Logos(LogoSource::kOwn);
    // One station without a logo brings the wording for an empty slot under the same limits.
    logos[kStationOff] = LogoSource::kEmpty;
    // Folder's longest, 63 bytes: the paths and commands that name it are the longest there are.
    std::string text = PersonalInstallText("1.00", "Folder=" + std::string(63, 'f') + "\n", logos);
    size_t start = 0;
    // start is the first byte of a line and end its line feed, so end - start is the length
    // without the line feed.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 96u) << text.substr(start, end - start);
        // Allows 0x20 to 0x7e only, so a tab, a CR or a byte of a UTF-8 character fails, whether
        // char is signed or not.
        for (size_t i = start; i < end; ++i) EXPECT_TRUE(text[i] >= 0x20 && text[i] < 0x7f) << text.substr(start, end - start);
    }
    // start now stands just after the last line feed; any unfinished line behind it would leave it
    // short of the size.
    EXPECT_EQ(start, text.size()) << "the text ends with a line feed";
}

TEST(PersonalPackage, TheNameSaysWhichPackAndKeepsToSafeBytes) {
    // Replacement goes byte by byte: "/" and ":" each become "_", and the two UTF-8 bytes of an
    // accented e become two. Dots and underscores are kept, and settings without Folder give
    // "radio".
    const struct {
        const char* settings;
        const char* name;
    } cases[] = {
        {"Folder=mine\n", "Dialglyphs-1.00-mine"},
        {"", "Dialglyphs-1.00-radio"},
        {"Folder=my/pack:2\n", "Dialglyphs-1.00-my_pack_2"},
        {"Folder=caf\xc3\xa9.v1_x\n", "Dialglyphs-1.00-caf__.v1_x"},
    };
    for (const auto& c : cases) EXPECT_EQ(PersonalPackageName("1.00", c.settings), c.name) << c.settings;
}

TEST(PersonalPackage, SettingsThatAreNotTextAreRefusedNamingTheFileAndWhy) {
    // Nine characters of two bytes make 18; the length is given because the text holds NULs. The
    // literal is split before "0" and "3" since "\0" followed by such a digit would be read as one
    // octal escape.
    const std::string utf16("S\0i\0z\0e\0=\0" "0\0.\0" "3\0\n\0", 18);
    // The limit itself is still taken: 65536 bytes pass and 65537 are refused. UTF-16 also holds
    // NULs but must be told as UTF-16, not as binary. In the last row four bytes precede the first
    // NUL, so it is at byte 4, counted from 0.
    const struct {
        std::string bytes;
        const char* says; // empty: taken
    } cases[] = {
        {"Size=0.3\n", ""},
        {"", ""},
        {std::string(kSettingsFileByteLimit, ';'), ""},
        {std::string(kSettingsFileByteLimit + 1, ';'), "is 65537 bytes, more than a settings file's 65536 (64 KB)"},
        {utf16, "is text saved as UTF-16 (little-endian, without a byte-order mark), which the plug-in, reading single "
                "bytes, reads as nothing; save it as UTF-8 or plain text (ANSI) instead"},
        {"\xFF\xFE" + utf16, "is text saved as UTF-16 (little-endian, with a byte-order mark)"},
        {std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10), "holds a NUL byte (at byte 4): it is a picture or other binary file"},
    };
    for (const auto& c : cases) {
        std::string refusal = SettingsFileRefusal("my.ini", c.bytes);
        // A taken file must give an empty refusal. For the others rfind from position 0 is a
        // prefix test, so the message may go on after the words in the table.
        if (!*c.says) EXPECT_EQ(refusal, "") << c.bytes.size();
        else EXPECT_EQ(refusal.rfind("my.ini " + std::string(c.says), 0), 0u) << refusal;
    }
}
