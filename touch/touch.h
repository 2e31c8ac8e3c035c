// Touch control: a tap on the centre logo shows the strip, a tap left or right of it steps the
// radio one station back or forward through the game's own station-button question.
#pragma once

#include <stdint.h>

#include "display/shared_state.h"
#include "host/game_interface.h"
#include "startup/hooks.h" // HookedTouchEvent, HookedChangeStationJustDown

extern RelaxedAtomic<int32_t> activePointer;  // pointer id of the followed touch, -1 for none
extern RelaxedAtomic<int32_t> touchDirection; // -1 back, +1 forward, 0 show the strip
extern RelaxedAtomic<int32_t> pendingSteps;   // steps not yet handed to the game, signed
