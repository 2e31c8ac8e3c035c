// Touch control through the game's own paths: taps on the strip, the station-button question,
// and a tap that ends in a slide. Default settings on a 1920 x 1080 screen.
#include <atomic>
#include <thread>

#include "harness.h"

namespace {

// In the child: the plug-in loaded and the strip showing station 0, fully faded in.
void ShowStrip(const Sandbox& box) {
    StartScene(box);
    FrameAt(1000);
    FrameAt(1500);
    SimGameClearRecords();
}

void Tap(int x, int y, int pointer = 0) {
    SimGameTouch(kTouchDown, pointer, x, y);
    SimGameTouch(kTouchUp, pointer, x, y);
}

// What the next station-button question hands the game: +1 / -1 for a queued step (with the
// direction it wrote), 0 when it was the game's own routine that answered.
int NextQuestion() {
    int before = SimGameStationButtonBodyCount();
    SimGameSetChangeMusicDirection(7);
    bool pressed = SimGameAskStationButton();
    if (SimGameStationButtonBodyCount() != before) {
        EXPECT_FALSE(pressed) << "GameRadio is off";
        return 0;
    }
    EXPECT_TRUE(pressed);
    int32_t direction = SimGameChangeMusicDirection();
    EXPECT_TRUE(direction == 1 || direction == 0) << direction;
    return direction == 1 ? 1 : -1;
}

void InStrip(const std::string& settings, const std::function<void()>& body) {
    Sandbox box;
    box.WriteSettings(settings + "\n");
    EXPECT_IN_FRESH_PROCESS([&] {
        ShowStrip(box);
        body();
    });
}

enum Outcome { kToGame, kShow, kBack, kForward };

TEST(Touch, RegionBoundaries) {
    const struct {
        int x, y;
        Outcome outcome;
    } cases[] = {
        {526, 100, kToGame}, {527, 100, kBack},    {868, 100, kBack},    {869, 100, kShow},
        {960, 100, kShow},   {1051, 100, kShow},   {1052, 100, kForward}, {1393, 100, kForward},
        {1394, 100, kToGame}, {960, 0, kShow},     {960, 218, kShow},    {960, 219, kToGame},
        {960, -2, kShow},    {960, -3, kToGame},   {700, 219, kToGame},  {1200, -3, kToGame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        InStrip("", [&] {
            Tap(c.x, c.y);
            EXPECT_EQ(SimGameTouchCount(), c.outcome == kToGame ? 2 : 0);
            int step = c.outcome == kBack ? -1 : c.outcome == kForward ? 1 : 0;
            EXPECT_EQ(NextQuestion(), step);
            EXPECT_EQ(NextQuestion(), 0) << "one step per tap";
        });
    }
}

TEST(Touch, CentreTapRecallsAHiddenStrip) {
    InStrip("", [] {
        EXPECT_TRUE(FrameAt(4500).empty()) << "timed out";
        SimGameClearRecords();
        Tap(700, 100); // side taps need the strip shown
        SimGameTouch(kTouchMove, 0, 710, 100);
        SimGameTouch(kTouchUp, 0, 710, 100);
        EXPECT_EQ(SimGameTouchCount(), 4);
        EXPECT_EQ(NextQuestion(), 0);
        Tap(960, 100);
        EXPECT_EQ(SimGameTouchCount(), 4) << "the centre tap is the plug-in's";
        EXPECT_TRUE(FrameAt(5000).empty()) << "served: the fade-in starts from zero";
        EXPECT_EQ(FrameAt(5075)[2].colour.a, 127);
    });
    InStrip("FadeOut=0", [] {
        Tap(960, 100); // fully shown: the show time restarts just after the fade-in
        FrameAt(2000);
        EXPECT_FALSE(FrameAt(2000 - 150 + 2999).empty());
        EXPECT_TRUE(FrameAt(2000 - 150 + 3000).empty());
    });
}

TEST(Touch, NothingIsTakenWithoutTheName) {
    Sandbox box;
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box);
        Tap(960, 100); // no station name yet
        EXPECT_EQ(SimGameTouchCount(), 2);
        SimGameSetNameMode(kSimNameSilent);
        FrameAt(1000); // (frames clear the records)
        Tap(960, 100);
        EXPECT_EQ(SimGameTouchCount(), 2);
    });
    InStrip("", [] {
        SimGameSetNameMode(kSimNameSilent);
        FrameAt(1800);
        Tap(960, 100);
        EXPECT_EQ(SimGameTouchCount(), 0) << "300 ms without a print still counts";
        FrameAt(1801);
        Tap(1200, 100);
        EXPECT_EQ(SimGameTouchCount(), 2) << "the name is fading: no side taps";
        EXPECT_EQ(NextQuestion(), 0);
        FrameAt(2300); // gone
        Tap(960, 100);
        EXPECT_EQ(SimGameTouchCount(), 2);
    });
}

TEST(Touch, StepsQueueAndCancel) {
    InStrip("", [] {
        Tap(1200, 100);
        Tap(1300, 150);
        EXPECT_EQ(NextQuestion(), 1);
        EXPECT_EQ(NextQuestion(), 1);
        EXPECT_EQ(NextQuestion(), 0);
        Tap(600, 100);
        EXPECT_EQ(NextQuestion(), -1);
        EXPECT_EQ(NextQuestion(), 0);
        Tap(1200, 100);
        Tap(700, 100);
        EXPECT_EQ(NextQuestion(), 0) << "opposite taps cancel before the game asks";
        Tap(700, 100);
        Tap(700, 100);
        Tap(1200, 100);
        EXPECT_EQ(NextQuestion(), -1);
        EXPECT_EQ(NextQuestion(), 0);
    });
}

TEST(Touch, OnePointerIsFollowed) {
    InStrip("", [] {
        SimGameTouch(kTouchDown, 3, 960, 100);            // followed
        SimGameTouch(kTouchDown, 5, 1200, 100);           // a second finger, inside the strip
        SimGameTouch(kTouchMove, 5, 1210, 100);
        SimGameTouch(kTouchUp, 5, 1210, 100);
        EXPECT_EQ(SimGameTouchCount(), 3);
        SimGameTouch(kTouchMove, 3, 10, 900);             // the followed one, any other type: swallowed
        SimGameTouch(0, 3, 10, 900);
        SimGameTouch(kTouchUp, 3, 10, 900);               // released anywhere: the tap counts
        EXPECT_EQ(SimGameTouchCount(), 3);
        EXPECT_TRUE(FrameAt(1501).size() == 5u);
        EXPECT_EQ(NextQuestion(), 0);
    });
    for (int ending : {kTouchCancel, kTouchDown}) {
        SCOPED_TRACE(ending == kTouchCancel ? "type 4" : "a second type 2");
        InStrip("", [&] {
            SimGameTouch(kTouchDown, 3, 1200, 100);
            SimGameTouch(ending, 3, 1200, 100); // ends the touch without effect
            EXPECT_EQ(SimGameTouchCount(), 0);
            SimGameTouch(kTouchUp, 3, 1200, 100);    // later events of the pointer are the game's
            EXPECT_EQ(SimGameTouchCount(), 1);
            EXPECT_EQ(NextQuestion(), 0);
        });
    }
    // No touch followed: an up of a pointer that never went down on the strip is the game's,
    // whatever its id.
    InStrip("", [] {
        Tap(1200, 100, 2);
        SimGameTouch(kTouchUp, -1, 1200, 100);
        EXPECT_EQ(SimGameTouchCount(), 1);
        EXPECT_EQ(NextQuestion(), 1);
        EXPECT_EQ(NextQuestion(), 0) << "no phantom step";
    });
}

TEST(Touch, GameRadioDecidesTheGameButton) {
    for (bool gameRadio : {false, true}) {
        for (bool pressed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "GameRadio " << gameRadio << ", pressed " << pressed);
            InStrip(gameRadio ? "GameRadio=1" : "GameRadio=0", [&] {
                SimGameSetOwnButtonPressed(pressed);
                int before = SimGameStationButtonBodyCount();
                EXPECT_EQ(SimGameAskStationButton(), gameRadio && pressed);
                EXPECT_EQ(SimGameStationButtonBodyCount(), before + 1) << "the game's routine always runs";
            });
        }
    }
    InStrip("Touch=0\nGameRadio=0", [] {
        Tap(1200, 100);
        EXPECT_EQ(SimGameTouchCount(), 2) << "no touch control";
        SimGameSetOwnButtonPressed(true);
        EXPECT_FALSE(SimGameAskStationButton()) << "and the game's button is masked";
    });
}

TEST(Touch, NoSideRegionsWithoutSides) {
    InStrip("Side=0", [] {
        Tap(868, 100);
        Tap(1052, 100);
        EXPECT_EQ(SimGameTouchCount(), 4);
        Tap(869, 100);
        EXPECT_EQ(SimGameTouchCount(), 4);
    });
}

TEST(Touch, ATapBecomesASlide) {
    InStrip("", [] {
        Tap(1200, 100);
        SimPlayMoment(2000, nullptr, nullptr); // the game asks its button, steps forward and prints the new name
        EXPECT_EQ(SimGameStation(), 1);
        std::vector<SimDraw> draws = FrameAt(2125);
        const SimDraw* arriving = nullptr;
        for (const SimDraw& d : draws)
            if (StemOf(d) == "dcfm") arriving = &d;
        ASSERT_NE(arriving, nullptr);
        EXPECT_NEAR((arriving->rect.left + arriving->rect.right) / 2, 1006.13, 0.01);
        Tap(700, 100);
        SimPlayMoment(3000, nullptr, nullptr);
        EXPECT_EQ(SimGameStation(), 0);
    });
}

// One thread taps while another draws frames and answers the station button, as the game's UI
// and render threads do: every tap arrives exactly once.
TEST(Touch, TapsFromAnotherThreadAreNeverLostOrDoubled) {
    const int kTaps = 4000;
    InStrip("Time=0", [&] {
        std::atomic<bool> tapping(true);
        std::thread toucher([&] {
            for (int i = 0; i < kTaps; ++i) Tap(i % 2 ? 1200 : 1390, 60 + i % 100, i % 7);
            tapping.store(false);
        });
        uint32_t now = 1500;
        long frames = 0;
        while ((tapping.load() || SimGameStationChanges() < kTaps) && frames < 40L * kTaps) {
            SimPlayMoment(now += 16, nullptr, nullptr);
            ++frames;
        }
        toucher.join();
        EXPECT_EQ(SimGameStationChanges(), kTaps);
        EXPECT_EQ(SimGameTouchCount(), 0) << "every tap was the plug-in's";
        EXPECT_EQ(NextQuestion(), 0) << "nothing left over";
    });
}

}  // namespace
