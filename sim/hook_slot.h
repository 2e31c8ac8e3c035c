// How the substitute loader redirects a routine of the substitute game: every hookable routine
// of the game is a dispatcher that calls through a slot. The game tells the loader which slot
// belongs to a routine's address; the loader swaps in the replacement and hands back the body.
#pragma once

#include <atomic>

typedef std::atomic<void*> SimHookSlot;

// Exported by the substitute game: the slot of the hookable routine at `target`, or null.
#define SIM_HOOK_SLOT_LOOKUP "SimGameHookSlot"
typedef SimHookSlot* (*SimGameHookSlotFn)(void* target);
