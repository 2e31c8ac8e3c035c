// The plain implementation's touch hooks: the steps as the design gives them. Like the plug-in
// it follows no negative pointer id (one would read as "no touch followed"), and its state is
// relaxed atomics, so that touches on another thread than the frames' are safe and taps are
// never lost or doubled.
#include <stdint.h>

#include "display/shared_state.h"
#include "settings/settings.h"
#include "startup/game_symbols.h"

RelaxedAtomic<int32_t> activePointer(-1);
RelaxedAtomic<int32_t> touchDirection(0);
RelaxedAtomic<int32_t> pendingSteps(0);

void HookedTouchEvent(int type, int pointer, int x, int y) {
    float fx = (float)x, fy = (float)y;
    // 1. Start test.
    if (type == 2 && Load(activePointer) < 0 && pointer >= 0 && Touch && Load(nameActive) && Load(bandTop) <= fy &&
        fy <= Load(bandBottom)) {
        // 2. Region test.
        int32_t direction;
        if (Load(centreLeft) <= fx && fx <= Load(centreRight)) direction = 0;
        else if (Load(stripShown) && Load(stripLeft) <= fx && fx < Load(centreLeft)) direction = -1;
        else if (Load(stripShown) && Load(centreRight) < fx && fx <= Load(stripRight)) direction = 1;
        else {
            gameTouchEvent(type, pointer, x, y);
            return;
        }
        Store(activePointer, (int32_t)pointer);
        Store(touchDirection, direction);
        return;
    }
    // 3. Not the followed pointer.
    if (Load(activePointer) < 0 || pointer != Load(activePointer)) {
        gameTouchEvent(type, pointer, x, y);
        return;
    }
    // 4. The followed pointer.
    if (type == 1) {
        if (Load(touchDirection) == 0) Store(showRequest, true);
        else pendingSteps.fetch_add(Load(touchDirection));
        Store(activePointer, (int32_t)-1);
    } else if (type == 2 || type == 4) {
        Store(activePointer, (int32_t)-1);
    }
}

bool HookedChangeStationJustDown(CPad* pad) {
    int32_t steps = Load(pendingSteps);
    while (steps != 0 && ChangeMusicDirection) {
        *ChangeMusicDirection = steps > 0 ? 1 : 0;
        if (pendingSteps.compare_exchange_weak(steps, steps > 0 ? steps - 1 : steps + 1)) return true;
    }
    return gameChangeStationJustDown(pad) && GameRadio;
}
