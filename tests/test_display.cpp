// The logo strip as the game draws it: layout, fades, slides, station tracking and the logos,
// each case in a fresh process with the real plug-in.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <set>

#include "harness.h"
#include "station_ring.h"

namespace {

// The default layout on a 1920 x 1080 screen.
const double kD1 = 184.518, kP = 170.748;

double CentreX(const SimDraw& d) { return (d.rect.left + d.rect.right) / 2.0; }
double CentreY(const SimDraw& d) { return (d.rect.top + d.rect.bottom) / 2.0; }
double Width(const SimDraw& d) { return d.rect.right - d.rect.left; }
// Screen y grows downwards, so bottom is the larger value.
double Height(const SimDraw& d) { return d.rect.bottom - d.rect.top; }
// Distance of a logo's centre from the strip's centre at a slot distance.
double Offset(double dist) { return dist <= 1 ? kD1 * dist : kD1 + (dist - 1) * kP; }

std::vector<std::string> Stems(const std::vector<SimDraw>& draws) {
    std::vector<std::string> stems;
    for (const SimDraw& d : draws) stems.push_back(StemOf(d));
    return stems;
}

// The result points into draws and is valid only as long as that vector. It is null when no logo
// has the stem, so a test that expects the logo must have it on screen.
const SimDraw* Find(const std::vector<SimDraw>& draws, const std::string& stem) {
    for (const SimDraw& d : draws)
        if (StemOf(d) == stem) return &d;
    return nullptr;
}

// The logo stem at a place of the ring, counted either way from its first station.
std::string RingStem(bool mp3, int place) {
    std::vector<int32_t> ring = ExpectedRing(mp3);
    int n = (int)ring.size();
    return StationTable[ring[((place % n) + n) % n]].stem;
}

// The stems of the ring's places from `first` to `last`, left to right.
std::vector<std::string> RingStems(bool mp3, int first, int last) {
    std::vector<std::string> stems;
    for (int place = first; place <= last; ++place) stems.push_back(RingStem(mp3, place));
    return stems;
}

// Needs a non-empty vector, and returns a reference into it. It is the current station's logo only
// when equally many logos stand on both sides: index 2 of five.
const SimDraw& Middle(const std::vector<SimDraw>& draws) { return draws[draws.size() / 2]; }

// Runs body in a fresh process whose settings file holds `settings` (defaults otherwise),
// after the plug-in is loaded, the logos are in place and the HUD is initialised on station 0.
void InScene(const std::string& settings, const std::function<void()>& body, int station = 0) {
    // The settings are written before the child starts, because the plug-in is loaded inside it.
    // Whatever body changes in captured variables stays in that child.
    Sandbox box;
    box.WriteSettings(settings + "\n");
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box, station);
        body();
    });
}

TEST(Strip, DefaultLayoutAtRest) {
    InScene("", [] {
        EXPECT_TRUE(FrameAt(1000).empty()) << "the first frame starts the fade-in from zero";
        std::vector<SimDraw> draws = FrameAt(1500);
        ASSERT_EQ(Stems(draws), RingStems(false, -2, 2)) << "two neighbours each side, wrapping round the ring";
        const SimDraw& centre = draws[2];
        EXPECT_NEAR(centre.rect.left, 868.2, 0.01);
        EXPECT_NEAR(centre.rect.bottom, 199.8, 0.01);
        EXPECT_NEAR(centre.rect.right, 1051.8, 0.01);
        EXPECT_NEAR(centre.rect.top, 16.2, 0.01);
        EXPECT_EQ(centre.colour.a, 255);
        const double sideX[5] = {960 - kD1 - kP, 960 - kD1, 960, 960 + kD1, 960 + kD1 + kP};
        for (int i : {0, 1, 3, 4}) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(Width(draws[i]), 156.06, 0.01);
            EXPECT_NEAR(Height(draws[i]), 156.06, 0.01);
            EXPECT_NEAR(CentreX(draws[i]), sideX[i], 0.01);
            EXPECT_NEAR(CentreY(draws[i]), 108.0, 0.01);
            EXPECT_EQ(draws[i].colour.a, 89);
        }
        for (const SimDraw& d : draws) {
            EXPECT_EQ(d.colour.r, 255);
            EXPECT_EQ(d.colour.g, 255);
            EXPECT_EQ(d.colour.b, 255);
            EXPECT_EQ(d.texture->filterAddressing, 0x3302u);
            EXPECT_EQ(d.sprite != nullptr, true);
        }
    });
}

TEST(Strip, HalfwayThroughAOneStepSlide) {
    InScene("", [] {
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetStation(1);
        FrameAt(2000); // the change: a slide, since the strip is showing
        std::vector<SimDraw> draws = FrameAt(2125);
        ASSERT_EQ(Stems(draws), RingStems(false, -2, 3))
            << "from the one leaving on the left to the one entering on the right";
        const std::string leaving = RingStem(false, -2), entering = RingStem(false, 3);
        const SimDraw* arriving = Find(draws, RingStem(false, 1));
        EXPECT_NEAR(Width(*arriving), 176.715, 0.01);
        EXPECT_NEAR(CentreX(*arriving), 1006.13, 0.01);
        EXPECT_EQ(arriving->colour.a, 213);
        EXPECT_EQ(Find(draws, entering)->colour.a, 67); // at +2.25
        EXPECT_EQ(Find(draws, leaving)->colour.a, 22);  // at -2.75
        EXPECT_NEAR(CentreX(*Find(draws, entering)), 960 + Offset(2.25), 0.01);
        EXPECT_NEAR(CentreX(*Find(draws, leaving)), 960 - Offset(2.75), 0.01);
        // The slide ends with the new station at rest in the middle.
        EXPECT_EQ(Stems(FrameAt(2250)), RingStems(false, -1, 3));
    });
}

// The frames are played in order and only the last one is checked; the earlier ones bring the
// strip into the state to be measured.
struct FadeCase {
    const char* name;
    const char* settings;
    std::vector<std::pair<uint32_t, bool>> frames; // time, whether the name is printed
};

// Each case stops in the middle of one fade: 75 of 150 ms of fade-in; 3750, halfway through the
// 500 ms that end at 1000 + 3000; and 2050, which is 300 ms of grace after the last print at 1500
// plus 250 of the 500 ms name fade.
TEST(Strip, HalfFadeGivesTheSameAlphasThreeWays) {
    const FadeCase cases[] = {
        {"fade-in half done", "", {{1000, true}, {1075, true}}},
        {"fade-out half done", "", {{1000, true}, {1500, true}, {3750, true}}},
        {"name half faded", "", {{1000, true}, {1500, true}, {2050, false}}},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        InScene(c.settings, [&] {
            std::vector<SimDraw> draws;
            for (const auto& frame : c.frames) {
                // The mode must be set before the frame, since the game prints the name while that
                // frame is drawn.
                SimGameSetNameMode(frame.second ? kSimNameStation : kSimNameSilent);
                draws = FrameAt(frame.first);
            }
            ASSERT_EQ(draws.size(), 5u);
            EXPECT_EQ(draws[2].colour.a, 127);
            // The fade scales each logo's own resting alpha, so the sides go from 89 to 44 while
            // the centre goes from 255 to 127.
            EXPECT_EQ(draws[0].colour.a, 44);
            EXPECT_EQ(draws[4].colour.a, 44);
        });
    }
}

// steps is the signed short way round the ring, positive when the new logo comes in from the
// right. A tie in the ring of ten goes right: 0 to 5 is +5. With MP3 the ring has eleven places
// and mp3 stands between chatter and none, so 0 to 10 is -2.
struct RingCase {
    bool mp3;
    int from, to;
    int steps;
};

// The rings without and with the MP3 player; from and to are stations, steps the places the
// strip moves (negative: to the left).
TEST(Tracking, StepsThroughRingsWithAndWithoutMp3) {
    const std::vector<int32_t> bare = ExpectedRing(false), full = ExpectedRing(true);
    const int nb = (int)bare.size(), nf = (int)full.size();
    const RingCase cases[] = {
        {false, bare[0], bare[nb - 1], -1}, // back round the ring's end
        {false, bare[nb - 1], bare[0], 1},
        {false, bare[0], bare[nb / 2], nb / 2}, // half a ring: forward where both ways are as long
        {false, bare[0], bare[nb / 2 - 1], nb / 2 - 1},
        {false, bare[3], bare[1], -2},
        {true, full[0], full[nf / 2 + 1], -(nf - nf / 2 - 1)}, // the shorter way, back
        {true, full[0], full[nf / 2], nf / 2},
        {true, full[0], kStationMp3, -2},
        {true, kStationMp3, kStationOff, 1},
        {true, kStationOff, full[0], 1},
        // MP3 playing although the game reports no MP3 channel: it is not in the new ring.
        {false, kStationMp3, bare[2], 3},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mp3 " << c.mp3 << ": " << c.from << " -> " << c.to);
        InScene("", [&] {
            SimGameSetMp3Available(c.mp3);
            SimGameSetStation(c.from);
            FrameAt(1000);
            FrameAt(1500);
            SimGameSetStation(c.to);
            FrameAt(2000);
            std::vector<SimDraw> draws = FrameAt(2125); // a quarter of the offset is left
            const SimDraw* logo = Find(draws, StationTable[c.to].stem);
            ASSERT_NE(logo, nullptr);
            double off = c.steps * 0.25;
            EXPECT_NEAR(CentreX(*logo) - 960, (off < 0 ? -1 : 1) * Offset(fabs(off)), 0.01);
        });
    }
}

TEST(Strip, SideCounts) {
    // Each station of the ring stands once: a ring of n has n - 1 beside the centre, the left
    // side taking the odd one, so neither side has more than half the ring.
    const int halfBare = (int)ExpectedRing(false).size() / 2, halfFull = (int)ExpectedRing(true).size() / 2;
    const struct {
        int side;
        bool mp3;
    } cases[] = {
        {0, false}, {1, false}, {halfBare, false}, {halfFull, true}, {halfFull + 4, true}, {2147483647, false},
    };
    for (const auto& c : cases) {
        const std::string settings = "Side=" + std::to_string(c.side);
        const int ringCount = (int)ExpectedRing(c.mp3).size();
        const size_t expectLeft = (size_t)std::min(c.side, ringCount / 2);
        const size_t expectRight = (size_t)std::min(c.side, (ringCount - 1) / 2);
        SCOPED_TRACE(testing::Message() << settings << " mp3 " << c.mp3);
        InScene(settings, [&] {
            SimGameSetMp3Available(c.mp3);
            FrameAt(1000);
            std::vector<SimDraw> draws = FrameAt(1500);
            std::vector<std::string> stems = Stems(draws);
            EXPECT_EQ(std::set<std::string>(stems.begin(), stems.end()).size(), stems.size()) << "each station once";
            size_t left = 0, right = 0, centre = 0;
            for (const SimDraw& d : draws) {
                if (CentreX(d) < 959) ++left;
                else if (CentreX(d) > 961) ++right;
                else ++centre;
            }
            EXPECT_EQ(centre, 1u);
            EXPECT_EQ(left, expectLeft);
            EXPECT_EQ(right, expectRight);
        });
    }
    InScene("Side=-1", [] {
        FrameAt(1000);
        EXPECT_TRUE(FrameAt(1500).empty()) << "a negative Side draws nothing";
    });
    InScene("Side=0", [] {
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetStation(1);
        FrameAt(2000);
        EXPECT_EQ(Stems(FrameAt(2125)), (std::vector<std::string>{"head", "dcfm"}))
            << "neighbours show only while they slide through";
    });
}

TEST(Strip, FourStepSlideStartsWithFourLogos) {
    InScene("", [] {
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetStation(ExpectedRing(false)[4]);
        EXPECT_EQ(Stems(FrameAt(2000)), RingStems(false, -1, 2));
        std::vector<SimDraw> settled = FrameAt(2250);
        EXPECT_EQ(Stems(settled), RingStems(false, 2, 6));
    });
}

// The strip keeps its layout and ring from frame to frame; a new screen size or MP3 answer in
// the middle of a show must still reach the very next frame, its drawing and its touch band.
TEST(Strip, FollowsTheScreenAndTheMp3ChannelWithinAShow) {
    InScene("", [] {
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetScreen(1280, 720);
        std::vector<SimDraw> draws = FrameAt(1510);
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_NEAR(draws[2].rect.left, 578.8, 0.01); // 640 - 0.17 x 720 / 2
        EXPECT_NEAR(draws[2].rect.top, 10.8, 0.01);   // 0.015 x 720
        EXPECT_NEAR(CentreX(draws[3]), 640 + 123.012, 0.01);
        // (400, 100) is on the new strip's left side, left of the old strip altogether.
        SimGameClearRecords();
        SimGameTouch(kTouchDown, 0, 400, 100);
        SimGameTouch(kTouchUp, 0, 400, 100);
        EXPECT_EQ(SimGameTouchCount(), 0) << "a tap on the strip as it now stands is the plug-in's";
    }, 8);
    // On the last Fm station, MP3's neighbour on the left once the player is in the ring.
    const int last = (int)ExpectedRing(false).size() - 2;
    InScene("", [&] {
        FrameAt(1000);
        const std::vector<std::string> bare = RingStems(false, last - 2, last + 2);
        EXPECT_EQ(Stems(FrameAt(1500)), bare);
        SimGameSetMp3Available(true);
        EXPECT_EQ(Stems(FrameAt(1510)), RingStems(true, last - 2, last + 2));
        EXPECT_EQ(RingStem(true, last + 1), "mp3");
        SimGameSetMp3Available(false);
        EXPECT_EQ(Stems(FrameAt(1520)), bare);
    }, ExpectedRing(false)[last]);
}

TEST(Strip, ZeroTimings) {
    InScene("Slide=0", [] {
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetStation(3);
        // One millisecond after the last frame, so any slide would still be visible; with Slide=0
        // the new station is in place on the frame that notices it.
        std::vector<SimDraw> draws = FrameAt(1501);
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_EQ(StemOf(draws[2]), "rise");
        EXPECT_NEAR(CentreX(draws[2]), 960, 0.01);
    });
    InScene("FadeIn=0", [] { EXPECT_EQ(Middle(FrameAt(1000)).colour.a, 255); });
    InScene("FadeOut=0", [] {
        FrameAt(1000);
        EXPECT_EQ(Middle(FrameAt(3999)).colour.a, 255) << "no fade-out before Time";
        EXPECT_TRUE(FrameAt(4000).empty());
    });
    InScene("Time=0", [] {
        FrameAt(1000);
        // An hour passes between two frames. With Time=0 no show time can run out, and the name
        // printed in this frame keeps the strip up.
        EXPECT_EQ(Middle(FrameAt(1000 + 3600000)).colour.a, 255) << "shows while the name does";
        SimGameSetNameMode(kSimNameSilent);
        // 300 ms of grace and half of the 500 ms name fade have passed since the last print; 800
        // ms is where the fade ends.
        EXPECT_EQ(Middle(FrameAt(1000 + 3600000 + 550)).colour.a, 127) << "the name fade ends it";
        EXPECT_TRUE(FrameAt(1000 + 3600000 + 800).empty());
    });
}

TEST(Tracking, RestartOrSlide) {
    // After the show time has run out a change starts afresh: fade-in from zero, no slide.
    InScene("", [] {
        FrameAt(1000);
        EXPECT_TRUE(FrameAt(4000).empty());
        SimGameSetStation(1);
        // This frame notices the change and starts the fade-in, so it draws nothing; 75 ms later
        // the strip is half visible.
        EXPECT_TRUE(FrameAt(5000).empty());
        std::vector<SimDraw> draws = FrameAt(5075);
        ASSERT_EQ(draws.size(), 5u);
        EXPECT_EQ(StemOf(draws[2]), "dcfm");
        EXPECT_EQ(draws[2].colour.a, 127);
        EXPECT_NEAR(CentreX(draws[2]), 960, 0.01);
    });
    // A change during the fade-in lets the fade-in go on.
    InScene("Slide=0", [] {
        FrameAt(1000);
        SimGameSetStation(1);
        FrameAt(1050);
        // Copied, not held by reference, because Middle refers into a vector that is gone after
        // this statement.
        const SimDraw centre = Middle(FrameAt(1075));
        EXPECT_EQ(StemOf(centre), "dcfm");
        // A fade-in restarted at 1050 would have had only 25 of its 150 ms by now and be far
        // fainter.
        EXPECT_EQ(centre.colour.a, 127) << "half faded in, counted from the first station";
    });
    // A change after the fade-in restarts the show time as if the fade-in had just ended.
    InScene("FadeOut=0", [] {
        FrameAt(1000);
        SimGameSetStation(1);
        FrameAt(2000);
        // The start is set back by the 150 ms of fade-in, to 1850, so the 3000 ms of show time end
        // at 4850 and not at 5000.
        EXPECT_FALSE(FrameAt(2000 - 150 + 2999).empty());
        EXPECT_TRUE(FrameAt(2000 - 150 + 3000).empty());
    });
    // Time 0: every change slides.
    InScene("Time=0", [] {
        FrameAt(1000);
        SimGameSetStation(1);
        FrameAt(900000);
        // Half a slide after the change dcfm is still off the centre; after a fresh start it would
        // stand exactly at 960. The pointer from Find is used within the same expression, while
        // the frame's vector still exists.
        EXPECT_NE(CentreX(*Find(FrameAt(900125), "dcfm")), 960.0);
    });
}

TEST(Tracking, NameWindowIsInclusiveAndTheResetClassifiesAgain) {
    InScene("Debug=1", [] {
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetNameMode(kSimNameSilent);
        EXPECT_EQ(Middle(FrameAt(1800)).colour.a, 255) << "300 ms without a print still counts as shown";
        // One of the 500 ms of the fade is gone: 255 x 499 / 500 is just above 254.
        EXPECT_EQ(Middle(FrameAt(1801)).colour.a, 254) << "the name fade starts after 300 ms";
        EXPECT_TRUE(FrameAt(2300).empty()) << "reset when the fade ends";
        SimGameSetNameMode(kSimNameStation);
        // Taken before the next frame. A known text address is normally not looked up again, so a
        // higher count afterwards shows that the reset forgot it.
        int lookups = SimGameTextLookups();
        EXPECT_TRUE(FrameAt(2400).empty()) << "the same station again restarts the fade-in";
        EXPECT_GT(SimGameTextLookups(), lookups) << "classified anew after the reset";
        EXPECT_EQ(Middle(FrameAt(2475)).colour.a, 127);
    });
    // Set up by hand instead of through InScene, because the log in the sandbox is read after the
    // child has ended.
    Sandbox box;
    box.WriteSettings("Debug=1\nFadeOut=0\n");
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box);
        FrameAt(1000);
        FrameAt(1500);
        SimGameSetNameMode(kSimNameSilent);
        EXPECT_FALSE(FrameAt(1800).empty());
        EXPECT_TRUE(FrameAt(1801).empty()) << "FadeOut 0: reset right after the window, no name fade";
        SimGameSetNameMode(kSimNameStation);
        // Needed for the log check: this frame classifies the station again and so writes the
        // second line.
        FrameAt(1900);
    });
    std::string log = ReadFileOrEmpty(box.LogPath());
    // Each line is ten characters long, so the last twenty hold both reports of station 0, one
    // before the reset and one after it.
    EXPECT_EQ(log.substr(log.size() - 20), "station 0\nstation 0\n");
}

TEST(Tracking, PrintsAreCapturedAndHidden) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "HideText=1" : "HideText=0");
        InScene(hide ? "HideText=1" : "HideText=0", [&] {
            FrameAt(1000);
            // With HideText=1 the name is captured but not passed on to the game, so the count
            // stays 0.
            EXPECT_EQ(SimGamePrintCount(), hide ? 0 : 1);
            EXPECT_EQ(FrameAt(1500).size(), 5u) << "the capture happens either way";
            if (!hide) EXPECT_EQ(SimGamePrints()[0].text, SimGameStationText(0));
            // Prints made anywhere else always reach the game, unchanged.
            SimGameClearRecords();
            // Called directly by the test, outside the game's own drawing of the station name, so
            // neither hiding nor capturing may apply.
            CFont::PrintString(12.5f, 34.25f, SimGameStationText(3));
            ASSERT_EQ(SimGamePrintCount(), 1);
            EXPECT_EQ(SimGamePrints()[0].x, 12.5f);
            EXPECT_EQ(SimGamePrints()[0].y, 34.25f);
            EXPECT_EQ(SimGamePrints()[0].text, SimGameStationText(3));
            EXPECT_EQ(FrameAt(1600).size(), 5u);
            EXPECT_EQ(StemOf(Middle(FrameAt(1700))), "head") << "an outside print is not a station";
        });
    }
}

TEST(Tracking, SeveralPrintsAndOtherTexts) {
    InScene("FadeIn=0", [] {
        const char* twoStations[] = {"FEA_FM3", "FEA_FM5"};
        SimGameSetNameKeys(twoStations, 2);
        // game is the logo of station 5, the second key; the first key must not win.
        EXPECT_EQ(StemOf(Middle(FrameAt(1000))), "game") << "the last print of a call is classified";
        int lookups = SimGameTextLookups();
        FrameAt(1001);
        EXPECT_EQ(SimGameTextLookups(), lookups) << "the same text address is classified once";

        const char* other[] = {"HELP_01"};
        SimGameSetNameKeys(other, 1);
        EXPECT_EQ(StemOf(Middle(FrameAt(1100))), "game") << "a text that is no station changes nothing";
        lookups = SimGameTextLookups();
        EXPECT_EQ(StemOf(Middle(FrameAt(1101))), "game");
        // A text that is no station is remembered as well, otherwise it would cost a lookup on
        // every frame.
        EXPECT_EQ(SimGameTextLookups(), lookups) << "and is not looked up again";
    });
    InScene("", [] {
        const char* other[] = {"HELP_01"};
        SimGameSetNameKeys(other, 1);
        FrameAt(1000);
        EXPECT_TRUE(FrameAt(1500).empty()) << "no station known: nothing to draw";
    });
}

// The same story played from an ordinary time and across the clock's wrap past 2^32 draws the
// same frames.
TEST(Tracking, ClockWrapChangesNothing) {
    auto play = [](uint32_t base, const std::string& out) {
        // Offsets from the base. They fall in the fade-in, in the slide begun at 700, in a second
        // slide that starts at 800 before the first has ended, and in the silence from 2600 on.
        const uint32_t times[] = {0, 75, 500, 700, 800, 825, 900, 1200, 2600, 2950, 3400};
        std::string lines;
        for (uint32_t t : times) {
            if (t == 700) SimGameSetStation(1);
            if (t == 800) SimGameSetStation(9);
            if (t == 2600) SimGameSetNameMode(kSimNameSilent);
            char line[128];
            // base + t is unsigned 32-bit arithmetic and wraps to small values past 2^32, just as
            // the clock does.
            for (const SimDraw& d : FrameAt(base + t)) {
                // The line holds the offset t, not the clock value, so that runs from different
                // bases can be compared as text.
                snprintf(line, sizeof(line), "%u %s %.3f %.3f %d\n", t, StemOf(d).c_str(), d.rect.left,
                         d.rect.top, d.colour.a);
                lines += line;
            }
        }
        WriteFile(out, lines);
    };
    // The second base wraps at offset 850, in the middle of the second slide; the third wraps
    // right after the first frame, during the fade-in.
    const uint32_t bases[] = {1000, 4294967296u - 850u, 4294967296u - 1u};
    std::vector<std::string> results;
    for (uint32_t base : bases) {
        Sandbox box;
        // The child cannot hand its strings back in memory, so the frames travel through a file in
        // the sandbox.
        std::string out = box.root + "/frames.txt";
        EXPECT_IN_FRESH_PROCESS([&] {
            StartScene(box);
            play(base, out);
        });
        results.push_back(ReadFileOrEmpty(out));
    }
    // Guards against three empty results, which would be equal too.
    EXPECT_GT(results[0].size(), 100u);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

}  // namespace
