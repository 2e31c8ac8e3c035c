// Folders so long that a path formed from them does not fit the plug-in's 512-byte buffers. A
// path cut to 511 bytes names another file: it must be neither read, created nor written, and a
// file that happens to carry the cut name keeps its bytes.
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "display/station_table.h"
#include "harness.h"
#include "settings/settings.h"
#include "startup/debug_log.h"

namespace {

const char kSettingsName[] = "/" SETTINGS_FILE_NAME;
const char kLogName[] = "/" DEBUG_LOG_FILE_NAME;

// A directory whose path is exactly `length` bytes, made of nested directories (each name well
// under the file system's 255-byte limit), so that every path formed from it really exists.
std::string LongFolder(const std::string& base, size_t length) {
    std::string path = base;
    EXPECT_LE(path.size() + 2, length) << "the temporary directory's path is too long for this test";
    mkdir(path.c_str(), 0755);
    while (path.size() + 1 < length) {
        size_t room = length - path.size() - 1; // after the slash
        size_t name = std::min<size_t>(room, 200);
        if (room - name == 1) --name; // leave room for a slash and one more byte
        path += "/" + std::string(name, 'd');
        EXPECT_EQ(0, mkdir(path.c_str(), 0755)) << path.size();
    }
    EXPECT_EQ(path.size(), length);
    return path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

std::string NameIn(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// What a player's file of another name holds; the plug-in must not read or change it.
const char kUnrelated[] = "Side=0\nnotes of the player's own\n";

struct CutCase {
    size_t folderLength;
    bool unrelatedFile; // a file of the player's sits at the cut name
};

// After a start whose path was cut: the folder holds nothing but the player's file at the cut
// name, when there is one, with its bytes as they were.
void ExpectCutNameUntouched(const std::string& folder, const std::string& cutPath, bool unrelatedFile) {
    if (unrelatedFile) {
        EXPECT_EQ(DirectoryEntries(folder), std::vector<std::string>{NameIn(cutPath)});
        EXPECT_EQ(ReadFileOrEmpty(cutPath), kUnrelated);
    } else {
        EXPECT_EQ(DirectoryEntries(folder), std::vector<std::string>{}) << "no file under a cut name";
    }
}

TEST(LongFolders, SettingsPathThatDoesNotFitIsNeitherReadNorCreated) {
    const CutCase cases[] = {
        {489, false}, // 511 bytes: the default file is created as usual
        {490, false}, // one byte too long: no stray "net.qx.dialglyphs.in"
        {490, true},
        {505, false},
        {509, true},  // the cut name is "n"
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "configuration folder of " << c.folderLength << " bytes");
        Sandbox box;
        box.config = LongFolder(box.root + "/c", c.folderLength);
        std::string path = box.config + kSettingsName, cutPath = path.substr(0, 511);
        if (c.unrelatedFile) WriteFile(cutPath, kUnrelated);
        EXPECT_IN_FRESH_PROCESS([&] {
            StartScene(box);
            FrameAt(1000);
            EXPECT_EQ(FrameAt(1500).size(), 5u) << "the defaults apply";
        });
        if (path.size() <= 511) {
            EXPECT_EQ(DirectoryEntries(box.config), std::vector<std::string>{NameIn(path)});
            std::string text = ReadFileOrEmpty(path);
            EXPECT_EQ(text.size(), (size_t)kDefaultSettingsTextSize);
            EXPECT_EQ(text.rfind("[Dialglyphs]\n", 0), 0u);
        } else {
            ExpectCutNameUntouched(box.config, cutPath, c.unrelatedFile);
        }
    }
}

TEST(LongFolders, LogPathThatDoesNotFitIsNeitherCreatedNorTruncated) {
    const CutCase cases[] = {
        {496, false}, // 511 bytes: the log is written as usual
        {497, true},  // "Dialglyphs.lo" keeps its bytes
        {497, false},
        {505, false},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "files folder of " << c.folderLength << " bytes");
        Sandbox box;
        box.WriteSettings("Debug=1\n");
        box.files = LongFolder(box.root + "/f", c.folderLength);
        std::string path = box.files + kLogName, cutPath = path.substr(0, 511);
        if (c.unrelatedFile) WriteFile(cutPath, kUnrelated);
        EXPECT_IN_FRESH_PROCESS([&] {
            LoadPlugin(box);
            SimGameDisplayRadioStationName();
        });
        if (path.size() <= 511) EXPECT_EQ(ReadFileOrEmpty(path), "ready\nstation 0\n");
        else ExpectCutNameUntouched(box.files, cutPath, c.unrelatedFile);
    }
}

// A files folder of 491 bytes: the log's path fits, and so do the logo paths of the three-letter
// stems (511 bytes); the longer stems' paths are cut. PNG files lie at the cut names too.
TEST(LongFolders, LogoPathThatDoesNotFitIsNotReadAndTheLogSaysSo) {
    Sandbox box;
    box.WriteSettings("Debug=1\nSide=" + std::to_string(kStationCount) + "\n"); // every station drawn
    box.files = LongFolder(box.root + "/f", 491);
    std::string logos = box.files + "/texdb/radio/";
    ASSERT_EQ(0, mkdir((box.files + "/texdb").c_str(), 0755));
    ASSERT_EQ(0, mkdir(logos.c_str(), 0755));
    std::vector<std::string> fitting, threeLetters;
    for (const StationRow& station : StationTable) {
        const char* stem = station.stem;
        std::string path = logos + stem + ".png";
        if (path.size() <= 511) fitting.push_back(stem);
        if (strlen(stem) <= 3) threeLetters.push_back(stem);
        WritePng(path.substr(0, 511), 8, 8, 0xff00ff00u); // at its own name or at the cut one
    }
    ASSERT_EQ(fitting, threeLetters);
    ASSERT_FALSE(fitting.empty());
    ASSERT_LT(fitting.size(), (size_t)kStationCount) << "some stems must be too long for the case";

    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box, 0, false); // nothing in the game's folder: every row falls back
        for (int i = 0; i < SimGameReadPathCount(); ++i) {
            std::string path = SimGameReadPath(i);
            EXPECT_EQ(path.substr(path.size() - 4), ".png") << "a cut path was read: .../" << NameIn(path);
        }
        SimGameSetMp3Available(true);
        FrameAt(1000);
        FrameAt(1500);
        std::vector<std::string> drawn = DrawnStems();
        std::sort(drawn.begin(), drawn.end());
        std::vector<std::string> expected = fitting;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected);
    });

    std::vector<std::string> log = Lines(ReadFileOrEmpty(box.LogPath()));
    ASSERT_EQ(log.size(), kStationCount + 2u);
    EXPECT_EQ(log[0], "ready");
    for (int row = 0; row < kStationCount; ++row) {
        bool fits = std::find(fitting.begin(), fitting.end(), StationTable[row].stem) != fitting.end();
        std::string expected = fits ? box.files.substr(0, 255) // the usual line, cut to 255 bytes
                                    : "texdb/radio/" + std::string(StationTable[row].stem) + ".png: not tried in the files folder, path too long";
        EXPECT_EQ(log[row + 1], expected) << StationTable[row].stem;
    }
    EXPECT_EQ(log[kStationCount + 1], "station 0");
}

}  // namespace
