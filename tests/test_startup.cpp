// Start-up inside the substitute loader and game: lookup order, hooks, failures and the log.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness.h"
#include "startup/debug_log.h"

namespace {

// The order matters, not just the content: the tests compare the recorded lookups with this list
// element by element, so it has to follow the sequence in which start-up asks for the names.
const std::vector<std::string> kRequired = {
    "_ZN13cMusicManager23DisplayRadioStationNameEv",
    "_ZN5CFont11PrintStringEffPt",
    "_ZN4CHud10InitialiseEv",
    "_ZN9CSprite2d4DrawERK5CRectRK5CRGBA",
    "_ZN5CText3GetEPKc",
    "_Z14RtPNGImageReadPKc",
    "_Z23RwImageFindRasterFormatP7RwImageiPiS1_S1_S1_",
    "_Z14RwImageDestroyP7RwImage",
    "_Z14RwRasterCreateiiii",
    "_Z20RwRasterSetFromImageP8RwRasterP7RwImage",
    "_Z15RwTextureCreateP8RwRaster",
    "TheText",
    "MusicManager",
    "RsGlobal",
    "_ZN6CTimer22m_snTimeInMillisecondsE",
};
// Looked up after the required names. Hiding either one still ends in "ready" with the full set of
// hooks.
const std::vector<std::string> kOptional = {
    "_ZN14cSampleManager26IsMP3RadioChannelAvailableEv",
    "SampleManager",
};
// These stand or fall together: if one is missing, neither touch hook is installed, though the
// display hooks stay.
const std::vector<std::string> kTouch = {
    "_Z14AND_TouchEventiiii",
    "_ZN4CPad21ChangeStationJustDownEv",
    "ChangeMusicDirection",
};
// Listed in the order the hooks are installed, which differs from the lookup order in kRequired.
const std::vector<std::string> kDisplayHooks = {
    "_ZN4CHud10InitialiseEv",
    "_ZN5CFont11PrintStringEffPt",
    "_ZN13cMusicManager23DisplayRadioStationNameEv",
};

// The first list is taken by value, so appending to it leaves the shared constants unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Startup, EveryGameSymbolIsExportedUnderItsName) {
    EXPECT_IN_FRESH_PROCESS([] {
        // RTLD_NOLOAD yields a handle only if the library is already in the process, so the check
        // fails instead of quietly loading it.
        void* game = dlopen("libR1.so", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(game, nullptr);
        for (const std::vector<std::string>* names : {&kRequired, &kOptional, &kTouch})
            for (const std::string& name : *names) EXPECT_NE(dlsym(game, name.c_str()), nullptr) << name;
    });
}

struct TouchGroupCase {
    const char* settings;
    bool touchLookedUp;
    std::vector<std::string> touchHooks;
};

// The touch names are skipped only for Touch=0 with GameRadio=1. With both at 0 there is no touch
// control, but the station-button hook is still needed to mask the game's own button.
TEST(Startup, LookupsAndHooksFollowTouchAndGameRadio) {
    const TouchGroupCase cases[] = {
        {"Touch=1\nGameRadio=0\n", true, {"_Z14AND_TouchEventiiii", "_ZN4CPad21ChangeStationJustDownEv"}},
        {"Touch=1\nGameRadio=1\n", true, {"_Z14AND_TouchEventiiii", "_ZN4CPad21ChangeStationJustDownEv"}},
        {"Touch=0\nGameRadio=0\n", true, {"_ZN4CPad21ChangeStationJustDownEv"}},
        {"Touch=0\nGameRadio=1\n", false, {}},
    };
    for (const TouchGroupCase& c : cases) {
        SCOPED_TRACE(c.settings);
        Sandbox box;
        // Debug=1 is added to each case because the final check reads "ready" from the log.
        box.WriteSettings(std::string(c.settings) + "Debug=1\n");
        EXPECT_IN_FRESH_PROCESS([&] {
            LoadPlugin(box);
            std::vector<std::string> lookups = Join(kRequired, kOptional);
            if (c.touchLookedUp) lookups = Join(lookups, kTouch);
            EXPECT_EQ(LookedUpSymbols(), lookups);
            EXPECT_EQ(HookedSymbols(), Join(kDisplayHooks, c.touchHooks));
            EXPECT_EQ(SimLoaderCountCalls(kSimLibraryHandle), 1);
            EXPECT_EQ(SimLoaderCountCalls(kSimConfigDirectory), 1);
            EXPECT_EQ(SimLoaderCountCalls(kSimFilesDirectory), 1) << "once, for the log";
            EXPECT_EQ(SimLoaderCountCalls(kSimUnusedSlot), 0);
        });
        EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "ready\n");
    }
}

TEST(Startup, FirstMissingRequiredSymbolEndsStartUpWithOneLine) {
    for (size_t missing = 0; missing < kRequired.size(); ++missing) {
        SCOPED_TRACE(kRequired[missing]);
        Sandbox box;
        box.WriteSettings("Debug=1\n");
        EXPECT_IN_FRESH_PROCESS([&] {
            SimLoaderHideSymbol(kRequired[missing].c_str());
            LoadPlugin(box);
            // The failing name is itself recorded, hence the + 1: with missing = 2 the expected
            // list holds the first three names and nothing after them.
            EXPECT_EQ(LookedUpSymbols(), std::vector<std::string>(kRequired.begin(), kRequired.begin() + missing + 1));
            // Hooks wait until every required symbol is found, so a failed start leaves the game
            // unhooked.
            EXPECT_EQ(SimLoaderCountCalls(kSimInstallHook), 0);
        });
        EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "missing " + kRequired[missing] + "\n");
    }
}

TEST(Startup, NoGameLibrary) {
    Sandbox box;
    box.WriteSettings("Debug=1\n");
    EXPECT_IN_FRESH_PROCESS([&] {
        SimLoaderHideLibrary("libR1.so");
        LoadPlugin(box);
        EXPECT_EQ(SimLoaderCountCalls(kSimSymbolAddress), 0);
        EXPECT_EQ(SimLoaderCountCalls(kSimInstallHook), 0);
    });
    EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "libR1.so not found\n");
}

TEST(Startup, MissingOptionalSymbolsDoNotStopIt) {
    for (const std::string& name : kOptional) {
        SCOPED_TRACE(name);
        Sandbox box;
        box.WriteSettings("Debug=1\n");
        EXPECT_IN_FRESH_PROCESS([&] {
            SimLoaderHideSymbol(name.c_str());
            LoadPlugin(box);
            // Three display hooks plus the two touch hooks, which these settings leave enabled.
            EXPECT_EQ(SimLoaderCountCalls(kSimInstallHook), 5);
        });
        EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "ready\n");
    }
}

TEST(Startup, MissingTouchSymbolLeavesDisplayAndGameButton) {
    for (const std::string& name : kTouch) {
        for (const char* gameRadio : {"0", "1"}) {
            SCOPED_TRACE(name + " missing, GameRadio=" + gameRadio);
            Sandbox box;
            box.WriteSettings(std::string("Debug=1\nTouch=1\nGameRadio=") + gameRadio + "\n");
            EXPECT_IN_FRESH_PROCESS([&] {
                SimLoaderHideSymbol(name.c_str());
                LoadPlugin(box);
                // Unlike the required names, the touch names are all looked up even when the first
                // is missing.
                EXPECT_EQ(LookedUpSymbols(), Join(Join(kRequired, kOptional), kTouch));
                EXPECT_EQ(HookedSymbols(), kDisplayHooks);
                // The game's own station button works whatever GameRadio says.
                SimGameSetOwnButtonPressed(true);
                EXPECT_TRUE(SimGameAskStationButton());
            });
            EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "no touch control, missing: " + name + "\nready\n");
        }
    }
}

TEST(Startup, DebugSettingOpensTheLog) {
    // Any non-zero number opens the log, negative ones included; a settings file without the line
    // counts as off.
    const struct {
        const char* line;
        bool logged;
    } cases[] = {{"Debug=1", true}, {"Debug=2", true}, {"Debug=-1", true}, {"Debug=0", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Sandbox box;
        box.WriteSettings(std::string(c.line) + "\n");
        EXPECT_IN_FRESH_PROCESS([&] { LoadPlugin(box); });
        EXPECT_EQ(FileExists(box.LogPath()), c.logged);
        // The loader's counters belong to the process that made the calls, so the child's calls
        // must not show up here.
        EXPECT_EQ(SimLoaderCountCalls(kSimFilesDirectory), 0) << "nothing ran in this process";
    }
}

TEST(Startup, LogIsTruncatedAtEachStartAndLeftAloneWithoutDebug) {
    Sandbox box;
    WriteFile(box.LogPath(), "an old run\n");
    box.WriteSettings("Debug=0\n");
    EXPECT_IN_FRESH_PROCESS([&] { LoadPlugin(box); });
    EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "an old run\n");

    box.WriteSettings("Debug=1\n");
    // Two starts with different station numbers tell truncation from appending: the second log
    // must be "ready" and "station 1", with no trace of "station 0".
    for (int start = 0; start < 2; ++start) {
        EXPECT_IN_FRESH_PROCESS([&] {
            LoadPlugin(box);
            SimGameSetStation(start);
            SimGameDisplayRadioStationName();
        });
        EXPECT_EQ(ReadFileOrEmpty(box.LogPath()), "ready\nstation " + std::to_string(start) + "\n");
    }
}

TEST(Startup, LongLogLinesAreCutTo255Bytes) {
    Sandbox box;
    box.WriteSettings("Debug=1\n");
    // The long directory name pushes the logged path over the limit. It adds 221 bytes with its
    // slash and the logo suffix adds 23, so box.files needs at least 12 characters to pass 255;
    // the ASSERT_GT below checks that.
    std::string files = box.files + "/" + std::string(220, 'd');
    ASSERT_EQ(0, mkdir(files.c_str(), 0755));
    EXPECT_IN_FRESH_PROCESS([&] {
        // Only the child's box is redirected, which is why the log is read back through files and
        // not box.LogPath().
        box.files = files;
        StartScene(box, 0, false); // no logos anywhere: a long fallback line for each
    });
    std::string log = ReadFileOrEmpty(files + "/" DEBUG_LOG_FILE_NAME);
    std::vector<std::string> lines;
    // Only text closed by a newline becomes a line, so a cut that swallowed the newline would
    // lower the count checked next.
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(log.substr(at, end - at));
    ASSERT_EQ(lines.size(), kStationCount + 1u); // ready, a line per logo
    EXPECT_EQ(lines[0], "ready");
    std::string full = files + "/texdb/radio/head.png: ";
    ASSERT_GT(full.size(), 255u);
    EXPECT_EQ(lines[1], full.substr(0, 255));
    // The 255 bytes exclude the newline, and every logo's line must reach the limit exactly, not
    // just the first.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 255u);
}

}  // namespace
