// Whatever a player writes in the settings file, every frame returns, draws each station at
// most once and hands the game only finite rectangles. The sanitizer builds run this too, so
// an undefined float-to-integer conversion or overflow fails it there.
#include <limits.h>
#include <math.h>

#include <set>

#include "harness.h"

namespace {

// The sprite's address stands for the station, so a second draw with the same address in one frame
// counts as a duplicate. An empty frame passes, because a negative Side, for one, draws nothing.
void ExpectSaneFrame(const std::vector<SimDraw>& draws) {
    EXPECT_LE(draws.size(), (size_t)kStationCount);
    std::set<const void*> sprites;
    for (const SimDraw& d : draws) {
        EXPECT_TRUE(sprites.insert(d.sprite).second) << "a station drawn twice";
        // isfinite rejects NaN as well as both infinities, so an overflowed size multiplied by
        // zero is caught too.
        EXPECT_TRUE(isfinite(d.rect.left) && isfinite(d.rect.right) && isfinite(d.rect.top) && isfinite(d.rect.bottom));
        EXPECT_NE(d.texture, nullptr);
    }
}

// Station changes, slides on top of slides, silences, clock jumps and the wrap past 2^32.
void PlayRoughly() {
    // Added to a uint32_t, the largest values move the clock backwards: 4294967295 is 1 ms back
    // and 4294967000 is 296 ms back.
    const uint32_t jumps[] = {0, 1, 1, 75, 74, 1, 150, 1, 300, 1, 299, 2, 1, 2147483647u, 1, 2147483647u, 3,
                              4294967295u, 1, 250, 1, 1, 500, 4294967000u, 300, 1, 40000, 1, 1, 1};
    uint32_t now = 1000;
    int station = 0;
    // The clock and the station carry on between rounds, while the round number shifts the
    // patterns below, so the same jump meets another mix of silence and MP3 answer.
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < sizeof(jumps) / sizeof(jumps[0]); ++i) {
            now += jumps[i];
            if (i % 3 == 0) SimGameSetStation(station = (station + 3 + round) % kStationCount);
            // Silence falls on i = 5, 12, 19 and 26 in round 0, and one frame earlier in each
            // later round.
            SimGameSetNameMode((i + round) % 7 == 5 ? kSimNameSilent : kSimNameStation);
            SimGameSetMp3Available((i + round) % 4 != 0);
            ExpectSaneFrame(FrameAt(now));
        }
    }
}

TEST(HostileSettings, EveryFrameStaysBoundedAndFinite) {
    // The integer extremes probe the arithmetic on times and counts: adding 1 to 2147483647
    // overflows an int, and so does negating -2147483648.
    const char* settings[] = {
        "Size=0",
        "Size=-1",
        "Size=1e30",
        "Size=" "99999999999999999999999999999999999999999", // overflows float
        "Size=99999999999999999999999999999999999999999\nGap=0\nSideScale=0",
        "Y=-99999999999999999999999999999999999999999",
        "Gap=-3\nSideScale=-2",
        "SideScale=99999999999999999999999999999999999999",
        "Side=2147483647",
        "Side=-2147483648",
        "Side=100000\nSlide=2147483647",
        "SideAlpha=2147483647",
        "SideAlpha=-2147483648",
        "Slide=2147483647\nTime=0",
        "Slide=-2147483648",
        "Slide=1",
        "Time=-5\nFadeIn=-5\nFadeOut=-5",
        "Time=1\nFadeIn=2147483647\nFadeOut=2147483647",
        "Time=2147483647\nFadeOut=-2147483648\nFadeIn=2147483647",
        "Time=-2147483648\nFadeIn=-2147483648\nFadeOut=2147483647",
        "FadeIn=1\nFadeOut=1\nTime=2",
    };
    for (const char* text : settings) {
        SCOPED_TRACE(text);
        Sandbox box;
        box.WriteSettings(std::string(text) + "\n");
        EXPECT_IN_FRESH_PROCESS([&] {
            StartScene(box);
            PlayRoughly();
        });
    }
}

TEST(HostileSettings, OddScreenSizes) {
    const int screens[][2] = {{0, 0}, {-1920, -1080}, {1, 1}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {1080, 1920}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen[0] << "x" << screen[1]);
        Sandbox box;
        box.WriteSettings("Side=3\n");
        EXPECT_IN_FRESH_PROCESS([&] {
            // The size is set before the scene starts, so the plug-in meets it from the outset and
            // not as a later change.
            SimGameSetScreen(screen[0], screen[1]);
            StartScene(box);
            PlayRoughly();
        });
    }
}

}  // namespace
