// Reproducers of what the fuzz targets (fuzz/) found, through the real plug-in in fresh
// processes: each case failed before its mend.
#include <limits.h>

#include "harness.h"

namespace {

// The plug-in loaded and the strip showing station 0, fully faded in (defaults, 1920 x 1080).
void ShowStrip(const Sandbox& box) {
    StartScene(box);
    FrameAt(1000);
    FrameAt(1500);
    SimGameClearRecords();
}

// A pointer id that is negative cannot be told from "no touch followed": the plug-in used to
// keep such a pointer-down on the strip from the game without following it, so the game saw
// the pointer's up without its down and the tap was lost. Such a touch is now the game's.
TEST(Robustness, TouchesWithNegativePointerIdsAreTheGames) {
    for (int pointer : {-1, -2, -35, INT_MIN}) {
        for (int x : {700, 960, 1200}) { // left, centre, right
            SCOPED_TRACE(testing::Message() << "pointer " << pointer << " at x " << x);
            Sandbox box;
            EXPECT_IN_FRESH_PROCESS([&] {
                ShowStrip(box);
                SimGameTouch(kTouchDown, pointer, x, 100);
                SimGameTouch(kTouchUp, pointer, x, 100);
                ASSERT_EQ(SimGameTouchCount(), 2) << "both events reach the game";
                EXPECT_EQ(SimGameTouches()[0].type, kTouchDown);
                int before = SimGameStationButtonBodyCount();
                EXPECT_FALSE(SimGameAskStationButton()) << "no step queued";
                EXPECT_EQ(SimGameStationButtonBodyCount(), before + 1);
                // The strip still takes the next ordinary tap.
                SimGameTouch(kTouchDown, 0, 1200, 100);
                SimGameTouch(kTouchUp, 0, 1200, 100);
                EXPECT_EQ(SimGameTouchCount(), 2);
                EXPECT_TRUE(SimGameAskStationButton());
            });
        }
    }
}

}  // namespace
