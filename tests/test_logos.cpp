// Loading every station's logo through the game's image functions: the relative path, then the
// loader's files directory; every failure step; one log line per row.
#include <stdio.h>

#include "display/station_table.h"
#include "harness.h"

namespace {


// Only text closed by a newline becomes a line: "a\nb" gives just "a", and an empty log gives no
// lines. The size checks on the log therefore count finished lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// What %p prints for a null pointer depends on the C library, so the expected text is made at run
// time and not written out as a constant.
std::string NullPointerText() {
    char text[32];
    snprintf(text, sizeof(text), "%p", (void*)nullptr);
    return text;
}

// Checks in the child that every image read was destroyed exactly once.
void ExpectImagesBalanced() {
    // Equal totals alone could hide one image destroyed twice and another not at all, hence the
    // two further checks.
    SimImageStats stats = SimGameImageStats();
    EXPECT_EQ(stats.imagesMade, stats.imagesDestroyed);
    EXPECT_EQ(stats.badDestroys, 0);
    EXPECT_EQ(SimGameImagesAlive(), 0);
}

// Every logo drawn at once: Side of half the station count with the MP3 channel, fully faded in.
std::vector<SimDraw> AllLogosAtRest() {
    // The MP3 channel must be there before the first frame, or its logo would be missing from the
    // ring. The frame at 1000 starts the fade-in and draws nothing; by 1500 the default 150 ms
    // have passed.
    SimGameSetMp3Available(true);
    FrameAt(1000);
    return FrameAt(1500);
}

// With both flags set the two copies compete, and the path recorded in each texture's raster shows
// which one was loaded.
struct Placement {
    const char* name;
    bool relative, files; // where the pack lies
};

TEST(Logos, RelativePathFirstThenFilesDirectory) {
    const Placement cases[] = {
        {"relative path", true, false},
        {"files directory only", false, true},
        {"both: the relative path wins", true, true},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        // Half the count on each side is enough: a ring of 12 shows 6 on the left, 5 on the right
        // and the centre.
        box.WriteSettings("Debug=1\nSide=" + std::to_string(kStationCount / 2) + "\n"); // every logo drawn
        if (c.relative) box.WriteLogos(box.game);
        if (c.files) box.WriteLogos(box.files);
        EXPECT_IN_FRESH_PROCESS([&] {
            // The false keeps StartScene from supplying logos itself, so the pack lies just where
            // this case put it.
            StartScene(box, 0, false);
            EXPECT_EQ(SimLoaderCountCalls(kSimFilesDirectory), c.relative ? 1 : 1 + kStationCount) << "the log's, then one per failed row";
            // One texture per row holds with both packs in place too, so a row that loads from the
            // relative path does not load its second copy.
            EXPECT_EQ(SimGameImageStats().texturesMade, kStationCount);
            ExpectImagesBalanced();
            std::vector<SimDraw> draws = AllLogosAtRest();
            ASSERT_EQ(draws.size(), (size_t)kStationCount);
            for (const SimDraw& d : draws) {
                EXPECT_EQ(d.texture->filterAddressing, 0x3302u);
                // rfind with position 0 tests for a prefix: the match has to begin at the first
                // character.
                EXPECT_EQ(std::string(d.texture->raster->source).rfind(c.relative ? "texdb/radio/" : box.files, 0), 0u)
                    << d.texture->raster->source;
            }
        });
        std::vector<std::string> log = Lines(ReadFileOrEmpty(box.LogPath()));
        ASSERT_EQ(log.size(), kStationCount + 2u); // ready, a line per logo, the station
        EXPECT_EQ(log[0], "ready");
        EXPECT_EQ(log[kStationCount + 1], "station 0");
        // The "ready" line comes first, so the line for a row stands at row + 1.
        for (int row = 0; row < kStationCount; ++row) {
            std::string path = (c.relative ? "" : box.files + "/") + "texdb/radio/" + StationTable[row].stem + ".png";
            EXPECT_EQ(log[row + 1].rfind(path + ": ", 0), 0u) << log[row + 1];
            EXPECT_NE(log[row + 1], path + ": " + NullPointerText());
        }
    }
}

struct FailureCase {
    const char* name;
    SimImageStep step;
};

// Each step is made to fail for two logos: jah recovers through the files directory, msx fails in
// both places. The steps fail after the image has been read, so the image still has to be
// destroyed on the way out.
TEST(Logos, EveryFailedStepFallsBackAndNoImageLeaks) {
    const FailureCase cases[] = {
        {"raster", kSimFailRaster},
        {"filling", kSimFailFill},
        {"texture", kSimFailTexture},
        {"format query", kSimFailFormat},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.WriteSettings("Debug=1\n");
        box.WriteLogos(box.game);
        box.WriteLogos(box.files);
        EXPECT_IN_FRESH_PROCESS([&] {
            // The relative copy of "jah" fails at this step; the files directory's works.
            SimGameFailImageStep("texdb/radio/jah.png", c.step);
            SimGameFailImageStep((box.files + "/texdb/radio/msx.png").c_str(), c.step); // msx fails in both places
            SimGameFailImageStep("texdb/radio/msx.png", c.step);
            // Station 1 puts jah just right of the centre, so the frame below shows that its
            // fallback copy is really drawn.
            StartScene(box, 1, false);
            ExpectImagesBalanced();
            EXPECT_EQ(SimGameImageStats().imagesMade, kStationCount + 2) << "every row, two of them twice";
            // Reads 0 and 1 are head and dcfm. The second try for jah follows its first at once,
            // before the next row is read.
            EXPECT_EQ(SimGameReadPath(2), std::string("texdb/radio/jah.png"));
            EXPECT_EQ(SimGameReadPath(3), box.files + "/texdb/radio/jah.png");
            FrameAt(1000);
            std::vector<SimDraw> draws = FrameAt(1500);
            std::vector<std::string> stems;
            for (const SimDraw& d : draws) stems.push_back(StemOf(d));
            EXPECT_EQ(stems, (std::vector<std::string>{"none", "head", "dcfm", "jah", "rise"}));
        });
        // A row that was read twice still logs one line, naming the last path tried. Row 2 (jah)
        // is therefore at index 3 and row 6 (msx) at index 7.
        std::vector<std::string> log = Lines(ReadFileOrEmpty(box.LogPath()));
        ASSERT_EQ(log.size(), kStationCount + 2u); // ready, a line per logo, the station
        EXPECT_EQ(log[3].rfind(box.files + "/texdb/radio/jah.png: ", 0), 0u) << log[3];
        EXPECT_NE(log[3], box.files + "/texdb/radio/jah.png: " + NullPointerText());
        EXPECT_EQ(log[7], box.files + "/texdb/radio/msx.png: " + NullPointerText());
        EXPECT_EQ(log[8].rfind("texdb/radio/flashbk.png: ", 0), 0u) << "the rows after a failure load";
    }
}

TEST(Logos, MissingLogoLeavesItsSlotEmpty) {
    Sandbox box;
    box.WriteSettings("Debug=1\n");
    box.WriteLogos(box.game);
    // The files directory holds no pack here, so spoiling this one file makes head fail in both
    // places.
    WriteFile(box.game + "/texdb/radio/head.png", "not a png");
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box, 1, false);
        ExpectImagesBalanced();
        FrameAt(1000);
        std::vector<SimDraw> draws = FrameAt(1500);
        // Five slots less the empty one. The list closes up but the positions do not: dcfm moves
        // to index 1 and still stands at 960, the middle of the 1920 screen.
        ASSERT_EQ(draws.size(), 4u);
        EXPECT_EQ(StemOf(draws[0]), "none");
        EXPECT_EQ(StemOf(draws[1]), "dcfm") << "the neighbours keep their places";
        EXPECT_NEAR((draws[1].rect.left + draws[1].rect.right) / 2, 960.0, 0.01);
    });
    std::vector<std::string> log = Lines(ReadFileOrEmpty(box.LogPath()));
    ASSERT_EQ(log.size(), kStationCount + 2u); // ready, a line per logo, the station
    EXPECT_EQ(log[1], box.files + "/texdb/radio/head.png: " + NullPointerText());
}

TEST(Logos, LoadedOnceWhateverTheHudDoes) {
    Sandbox box;
    box.WriteSettings("Folder=pack\n");
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box, 0, false); // no logos anywhere
        // Nothing is found, so each row costs two reads, the relative path and then the files
        // directory.
        EXPECT_EQ(SimGameReadPathCount(), 2 * kStationCount) << "every row tried in both places";
        EXPECT_EQ(SimGameReadPath(0), std::string("texdb/pack/head.png"));
        // The pack appears only after the failed load. A second attempt would now succeed, so the
        // unchanged read count and the empty frame below show that none is made.
        box.WriteLogos(box.game, "pack");
        SimGameInitialiseHud();
        // The first of the two runs is the one made while the scene was starting.
        EXPECT_EQ(SimGameHudInitialiseCount(), 2) << "the game's own routine runs every time";
        EXPECT_EQ(SimGameReadPathCount(), 2 * kStationCount) << "the logos are never read again";
        FrameAt(1000);
        EXPECT_TRUE(FrameAt(1500).empty());
    });
}

}  // namespace
