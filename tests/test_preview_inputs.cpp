// The preview's inputs: the timeline format and its messages, the frame list, the screen size,
// and what it reads of a settings file (the logo folder and the strip's place for taps).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "display/station_table.h"
#include "preview/options.h"
#include "preview/outputs.h"
#include "preview/preview_settings.h"
#include "preview/timeline.h"
#include "station_ring.h"

namespace {

// Feeds short texts to the preview's parsers and checks the values they fill in and the messages
// they give, since users find their mistakes by these. The parsers that can fail return false and
// put the message in a string, and the tests reuse output objects between calls, so earlier
// contents must not leak into later results. The station tour test goes the other way: it has
// events added to a timeline and checks their spacing against the moments chosen for pictures.
// Real files come in only where opening or naming them matters.
TEST(Timeline, EventsAreReadWithTheirTimesLinesAndWords) {
    Timeline timeline;
    std::string error;
    // Eight lines give six events: the comment and the blank line give none. Two events may share
    // a time, as at 0 and at 100, and keep their written order.
    ASSERT_TRUE(ParseTimeline("# a comment\n"
                              "0 station jah   # by stem\n"
                              "\n"
                              "  0   name on\n"
                              "100 tap center\n"
                              "100 station 10\n"
                              "400 button\n"
                              "500 mp3 on\n",
                              "t", &timeline, &error))
        << error;
    ASSERT_EQ(timeline.events.size(), 6u);
    EXPECT_EQ(timeline.events[0].kind, EventKind::kStation);
    // The stem jah stands for row 2; the later "station 10" gives its row as a number.
    EXPECT_EQ(timeline.events[0].value, 2);
    EXPECT_EQ(timeline.events[0].line, 2);
    // The words leave out the time and the trailing comment.
    EXPECT_EQ(timeline.events[0].words, "station jah");
    EXPECT_EQ(timeline.events[2].kind, EventKind::kTap);
    // The spelling "center" is taken as well as "centre".
    EXPECT_EQ(timeline.events[2].value, (int)TapSide::kCentre);
    EXPECT_EQ(timeline.events[3].value, 10);
    EXPECT_EQ(timeline.events[5].kind, EventKind::kMp3On);
    EXPECT_EQ(timeline.end, 500u) << "without an end line the run ends with the last event";

    // The same timeline is parsed into again, so old events must be cleared: the next text leaves
    // one event, not several. Its end line sets the end and is no event.
    ASSERT_TRUE(ParseTimeline("0 tap left\n", "t", &timeline, &error)) << error;
    EXPECT_EQ(timeline.end, kTapHoldMs) << "a tap lasts until its finger lifts";
    ASSERT_TRUE(ParseTimeline("0 name on\n9000 end\n", "t", &timeline, &error)) << error;
    EXPECT_EQ(timeline.end, 9000u);
    EXPECT_EQ(timeline.events.size(), 1u);

    ASSERT_TRUE(ParseTimeline(kDefaultTimeline, "built-in", &timeline, &error)) << error;
}

TEST(Timeline, BadLinesAreNamedByFileAndLine) {
    struct BadCase {
        std::string text;
        std::string message;
    };
    const std::string past = std::to_string(kStationCount), last = std::to_string(kStationCount - 1);
    const BadCase cases[] = {
        {"0 name on\n100 jump\n", "plan.txt:2: unknown word 'jump'"},
        {"0 name on\n\n# x\n1.5 tap left\n", "plan.txt:4: '1.5' is not a time in whole milliseconds"},
        {"-5 name on\n", "plan.txt:1: '-5' is not a time"},
        {"3600001 name on\n", "plan.txt:1: '3600001' is not a time"},
        {"500 name on\n400 name off\n", "plan.txt:2: time 400 is before the line above's 500"},
        {"0 station " + past + "\n", "plan.txt:1: 'station' needs a row 0 to " + last + " or a file stem"},
        {"0 station\n", "plan.txt:1: 'station' needs a row"},
        {"0 name maybe\n", "plan.txt:1: 'name' needs on or off, not 'maybe'"},
        {"0 mp3\n", "plan.txt:1: 'mp3' needs on or off"},
        {"0 tap up\n", "plan.txt:1: 'tap' needs left, centre or right, not 'up'"},
        {"0 name on now\n", "plan.txt:1: unexpected 'now' after 'name on'"},
        {"0 button twice\n", "plan.txt:1: unexpected 'twice' after 'button'"},
        {"0 name on\n10 end\n20 name off\n", "plan.txt:3: nothing may follow the end line"},
        {"0 tap left\n20 end\n", "plan.txt:1: the tap's finger lifts at 50 ms, after the end"},
        {"250\n", "plan.txt:1: a time needs an event after it"},
        {"# nothing\n\n", "plan.txt: no events"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        Timeline timeline;
        std::string error;
        EXPECT_FALSE(ParseTimeline(c.text, "plan.txt", &timeline, &error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(Timeline, MissingFileIsNamed) {
    Timeline timeline;
    std::string error;
    EXPECT_FALSE(ReadTimelineFile("/nonexistent/plan.txt", &timeline, &error));
    EXPECT_EQ(error, "/nonexistent/plan.txt: cannot read: No such file or directory");
}

TEST(FrameList, TimesAreSortedAndBadItemsNamed) {
    std::vector<uint32_t> times;
    std::string error;
    // The list comes back sorted with the repeated 300 merged.
    ASSERT_TRUE(ParseFrameList("300,100,300,0", &times, &error)) << error;
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 100, 300}));
    // An empty item is an error, not skipped, whether from an empty list, a double comma or a
    // trailing one. 1e3 is refused whole and not read as 1.
    for (const char* bad : {"", "100,,200", "100,x", "1e3", "100,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseFrameList(bad, &times, &error));
        EXPECT_EQ(error.rfind("--frames: '", 0), 0u) << error;
    }
}

TEST(Options, ScreenSizeAndUnknownOptions) {
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(ParseScreenSize("1280x720", &width, &height, &error));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    // 12 is below the least side of 64 and 99999 above the greatest of 8192. The separator is a
    // lower-case x, and nothing may follow the height.
    for (const char* bad : {"1280", "1280x", "x720", "12x720", "1280x99999", "1280X720", "1280x720x2", "-1280x720"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseScreenSize(bad, &width, &height, &error));
        EXPECT_NE(error.find("--screen: '"), std::string::npos) << error;
    }
    // Pins the help text to the range that the parser enforces, so a change of limits must change
    // both.
    EXPECT_NE(std::string(kUsage).find("--screen WxH      the game's screen in pixels, width and height each 64 to 8192"),
              std::string::npos)
        << "--help gives the range";
    Options options;
    // The first word is the program's name and is not taken as an option.
    const char* unknown[] = {"preview", "--colour", "red"};
    EXPECT_FALSE(ParseOptions(3, unknown, &options, &error));
    EXPECT_EQ(error, "unknown option '--colour' (see --help)");
    const char* dangling[] = {"preview", "--out"};
    EXPECT_FALSE(ParseOptions(2, dangling, &options, &error));
    EXPECT_EQ(error, "--out needs a value");
    // A value may follow an equals sign or be the next word.
    const char* good[] = {"preview", "--screen=800x600", "--out", "o", "--frames", "5"};
    ASSERT_TRUE(ParseOptions(6, good, &options, &error)) << error;
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.outDir, "o");
    // The list is kept as text here; turning it into times is ParseFrameList's work.
    EXPECT_EQ(options.framesList, "5");
}

TEST(PreviewSettings, FolderIsReadAsThePluginReadsIt) {
    struct FolderCase {
        std::string text;
        const char* folder;
    };
    // The key matches in any case but must begin the line and touch its equals sign. The value
    // ends at a blank or semicolon, so "my logos" gives "my", while a second equals sign belongs
    // to it. A value that is empty, or starts with a space, leaves the default, and the last valid
    // line wins.
    const FolderCase cases[] = {
        {"", "radio"},
        {"Folder=mine\n", "mine"},
        {"fOLDER=mine\r\n", "mine"},
        {"Folder=my logos\n", "my"},
        {"Folder=a;b\n", "a"},
        {"Folder=a=b\n", "a=b"},
        {"Folder=\n", "radio"},
        {"Folder= spaced\n", "radio"},
        {"Folder=one\nFolder=two\n", "two"},
        {";Folder=no\n[Folder=no]\n", "radio"},
        {"Folder =no\n Folder=no\n", "radio"},
        {"Folder=" + std::string(100, 'x') + "\n", nullptr}, // the first 63 bytes
        // A 255-byte comment line: the rest of the physical line is read as a line of its own.
        {";" + std::string(254, 'c') + "Folder=tail\n", "tail"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Fresh for each case, so "radio" is the default and not a value left from the case
        // before.
        PreviewSettings settings;
        ParsePreviewSettings(c.text, &settings);
        EXPECT_EQ(settings.folder, c.folder ? c.folder : std::string(63, 'x'));
    }
}

// The station tour: each station of the ring with the MP3 player, from a fresh start (the name
// gone for the 300 ms grace and FadeOut, and a little more), caught at its strongest moment.
TEST(StationTour, EveryStationOnceAtItsStrongestMoment) {
    struct Case {
        int32_t time, fadeIn, fadeOut;
        uint32_t strongest; // ms after the station comes on
    } cases[] = {
        {3000, 150, 500, 150}, // the defaults: the fade-in's end
        {0, 150, 500, 150},    // no show time: still the fade-in's end
        {3000, 0, 500, 0},     // no fade-in: full strength at once
        // The fade-out starts only after the fade-in: a show time shorter than both is caught
        // just before it ends, not where the two fades would cross.
        {100, 100, 100, 99},
        {100, 300, 50, 99},
    };
    for (const Case& c : cases) {
        Timeline timeline;
        std::vector<TourStop> stops;
        AppendStationTour(&timeline, 1000, c.time, c.fadeIn, c.fadeOut, &stops);
        std::vector<int> rows;
        uint32_t previousOff = 1001;
        for (const TourStop& stop : stops) {
            rows.push_back(stop.row);
            auto on = std::find_if(timeline.events.begin(), timeline.events.end(), [&](const TimelineEvent& e) {
                return e.kind == EventKind::kStation && e.value == stop.row;
            });
            ASSERT_NE(on, timeline.events.end());
            EXPECT_EQ(stop.time - on->time, c.strongest) << "Time " << c.time << " FadeIn " << c.fadeIn;
            EXPECT_GT(on->time - previousOff, 300u + (uint32_t)c.fadeOut) << "the plug-in has reset";
            previousOff = stop.time + 1;
        }
        const std::vector<int32_t> ring = ExpectedRing(true);
        EXPECT_EQ(rows, std::vector<int>(ring.begin(), ring.end())) << "every station once, in the ring's order, MP3 among them";
    }
}

TEST(PreviewSettings, NumbersAndTapPositions) {
    PreviewSettings settings;
    // A number is read as far as it makes sense: "1,5" stops at the comma and gives 1, "2x" gives
    // 2, and "-.5" needs no digit before the point.
    ParsePreviewSettings("size=0.25\nY=-.5\nGap=1,5\nSideScale=2x\n", &settings);
    EXPECT_FLOAT_EQ(settings.size, 0.25f);
    EXPECT_FLOAT_EQ(settings.y, -0.5f);
    EXPECT_FLOAT_EQ(settings.gap, 1.0f);
    EXPECT_FLOAT_EQ(settings.sideScale, 2.0f);

    // The default strip on 1920 x 1080: centre logo around x 960, y 108; the first side logos'
    // centres 184.518 to either side.
    TapPoints points = TapPositions(PreviewSettings(), 1920, 1080);
    EXPECT_EQ(points.centreX, 960);
    // Positions are rounded to the nearest pixel, not cut: 960 - 184.518 = 775.482 gives 775, and
    // 960 + 184.518 = 1144.518 gives 1145.
    EXPECT_EQ(points.leftX, 775);
    EXPECT_EQ(points.rightX, 1145);
    EXPECT_EQ(points.y, 108);
}

TEST(PreviewSettings, FolderOutsideTexdbIsRefusedWithItsLine) {
    char path[] = "/tmp/dialglyphs-settings-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string text = "[Dialglyphs]\nFolder=ok\nFolder=../../elsewhere\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
    close(fd);
    PreviewSettings settings;
    std::string error;
    EXPECT_FALSE(ReadPreviewSettings(path, &settings, &error));
    EXPECT_EQ(error, std::string(path) + ":3: Folder=../../elsewhere leaves the texdb folder; the preview lays logos out only inside it");
    // With the file gone, the same path now gives the system's reason, and no line number as
    // nothing was read.
    unlink(path);
    EXPECT_FALSE(ReadPreviewSettings(path, &settings, &error));
    EXPECT_EQ(error, std::string(path) + ": cannot read: No such file or directory");
}

} // namespace

// The stations sheet's thumbnails show the centre logo at least 128 px wide: scaled up where the
// ordinary thumbnail would show it smaller, but never past a sheet's width.
TEST(PreviewSheet, TheStationsSheetShowsTheCentreLogoAtLeast128PxWide) {
    struct Case {
        int areaWidth, areaHeight;
        float centreLogo;
        int width, height;
    } cases[] = {
        {960, 246, 183.6f, 670, 171},  // 1920x1080 with the defaults
        {320, 82, 61.2f, 670, 171},    // 640x360: enlarged
        {200, 600, 400.0f, 160, 480},  // the ordinary thumbnail shows it 128 px wide already
        {1920, 1080, 0.0f, 384, 216},  // no logo: the ordinary thumbnail
        {1920, 300, 20.0f, 384, 60},   // 128 px would need a sheet wider than four thumbnails
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        StripThumbnailSize(c.areaWidth, c.areaHeight, c.centreLogo, &width, &height);
        EXPECT_EQ(width, c.width) << c.areaWidth << "x" << c.areaHeight << " " << c.centreLogo;
        EXPECT_EQ(height, c.height) << c.areaWidth << "x" << c.areaHeight << " " << c.centreLogo;
        if (width != 384 && c.centreLogo > 0.0f) EXPECT_GE(width * c.centreLogo / c.areaWidth, 128.0f);
    }
}
