// The touch hook may run on the game's UI thread while frames are drawn and the station button
// is asked on the render thread. Taps reach the render thread only through pendingSteps (added
// to here, taken from one step at a time by a compare-and-swap there) and showRequest; the
// touch geometry and the two display flags are read as they stand. All are relaxed atomics:
// no value publishes another, and read-modify-writes on one atomic never lose an update.
#include "touch/touch.h"

#include "display/shared_state.h"
#include "settings/settings.h"
#include "startup/game_symbols.h"

RelaxedAtomic<int32_t> activePointer(-1);
RelaxedAtomic<int32_t> touchDirection(0);
RelaxedAtomic<int32_t> pendingSteps(0);

// Every comparison below is false against a bound that is not a number.
static bool InTouchBand(int y) {
    float fy = (float)y;
    return Load(bandTop) <= fy && fy <= Load(bandBottom);
}

// The direction a pointer-down in the band asks for, or false when it misses the strip.
static bool RegionDirection(int x, int32_t* direction) {
    float fx = (float)x;
    float left = Load(centreLeft), right = Load(centreRight);
    if (left <= fx && fx <= right) {
        *direction = 0; // needs only the name: a hidden strip can be called back
        return true;
    }
    if (!Load(stripShown)) return false;
    if (Load(stripLeft) <= fx && fx < left) {
        *direction = -1;
        return true;
    }
    if (right < fx && fx <= Load(stripRight)) {
        *direction = 1;
        return true;
    }
    return false;
}

void HookedTouchEvent(int type, int pointer, int x, int y) {
    int32_t followed = Load(activePointer);
    if (followed < 0) {
        // Nothing followed: a pointer-down on the strip starts a touch of ours. A negative id
        // cannot be followed (activePointer would read as "none"): such a touch is the game's.
        int32_t direction;
        if (type == kTouchDown && pointer >= 0 && Touch && Load(nameActive) && InTouchBand(y) &&
            RegionDirection(x, &direction)) {
            Store(activePointer, (int32_t)pointer);
            Store(touchDirection, direction);
            return;
        }
    } else if (pointer == followed) {
        // The followed touch: none of its events reach the game.
        if (type == kTouchUp) {
            int32_t direction = Load(touchDirection);
            if (direction == 0) Store(showRequest, true);
            else pendingSteps.fetch_add(direction);
            Store(activePointer, (int32_t)-1);
        } else if (type == kTouchDown || type == kTouchCancel) {
            Store(activePointer, (int32_t)-1); // ends without effect
        }
        return;
    }
    gameTouchEvent(type, pointer, x, y);
}

bool HookedChangeStationJustDown(CPad* pad) {
    int32_t steps = Load(pendingSteps);
    while (steps != 0 && ChangeMusicDirection) {
        *ChangeMusicDirection = steps > 0 ? 1 : 0;
        int32_t rest = steps > 0 ? steps - 1 : steps + 1;
        if (pendingSteps.compare_exchange_weak(steps, rest)) return true;
    }
    bool pressed = gameChangeStationJustDown(pad);
    return pressed && GameRadio;
}
