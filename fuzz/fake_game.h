// A small game and loader for the plug-in fuzzer, linked into the same executable as the
// plug-in's sources: the loader hands out the game's symbols by name and redirects the five
// hookable routines; the game plays its routines and checks, on every call the plug-in makes
// into it, what a running game must be able to count on. A broken expectation aborts with a
// message, which libFuzzer reports as a crash with the input that led to it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/game_interface.h"
#include "host/loader_interface.h"
#include "display/station_table.h"

// Stops the run with a message when cond is false.
#define FAKE_CHECK(cond, ...)                                  \
    do {                                                       \
        if (!(cond)) FakeCheckFailed(#cond, __FILE__, __LINE__, __VA_ARGS__); \
    } while (0)
[[noreturn]] void FakeCheckFailed(const char* what, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The hookable routines, in the order of the loader's hook table.
enum FakeRoutine {
    kFakeHudInitialise,
    kFakePrintString,
    kFakeDisplayRadioStationName,
    kFakeTouchEvent,
    kFakeChangeStationJustDown,
    kFakeRoutineCount,
};

// How the loader and the game are set up for one input.
struct FakeGameSetup {
    uint32_t hiddenSymbols;    // bits below: symbols the loader does not find
    uint32_t failedHooks;      // bit r makes InstallHook of FakeRoutine r fail
    uint16_t firstPathFails;   // bit row: the logo's first path fails
    uint16_t fallbackFails;    // bit row: the logo's fallback path fails
    uint8_t failingStep;       // modulo kSimImageStepCount, a SimImageStep (game/image_steps.h)
    bool mp3Available;
    bool longFilesDirectory;   // a files directory longer than the plug-in's path buffers
};

// The bits of hiddenSymbols: the fifteen symbols start-up requires, in the order it looks them
// up; then IsMP3RadioChannelAvailable, SampleManager, AND_TouchEvent, ChangeStationJustDown and
// ChangeMusicDirection; then the game library itself.
enum { kFakeRequiredSymbols = 15, kFakeOptionalSymbols = 5, kFakeLibraryBit = 20 };

// Once per process: the directories served by the loader (a missing configuration directory,
// so the plug-in keeps the settings the fuzzer applied; a real, empty files directory).
void FakeGameInitialise();

// Before each input: the game's state and records back to a fresh game.
void FakeGameReset(const FakeGameSetup& setup);

// The loader object the plug-in's `aml` points to.
LoaderInterface* FakeLoader();

// ---- Driving the game, as it runs ------------------------------------------------------------

void FakeSetScreen(int32_t width, int32_t height);
void FakeSetClock(uint32_t now);
uint32_t FakeClock();
void FakeSetMp3Available(bool available);
void FakeSetOwnButton(bool pressed);

// What the station-name routine prints on its next call: text ids (below), at most 8.
enum {
    kTextStationRows = kStationCount, // ids below it: the station text of that row
    kTextHelp = kStationCount,        // texts that are no station name
    kTextPager,
    kTextNull,                        // a null pointer, as a broken caller might pass
    kTextStray,                       // an address that is no text at all (the plug-in must never read it)
    kTextPlaying,                     // the station the game plays now
    kTextIdCount,
};
void FakeQueueNamePrints(const uint8_t* ids, int count);

void FakeHudInitialise();                          // CHud::Initialise()
void FakeDisplayRadioStationName();                // one frame's station-name routine
void FakePrintOutside(uint8_t id);                 // a HUD print outside the station-name routine
void FakeTouch(int type, int pointer, int x, int y); // AND_TouchEvent
bool FakeAskStationButton();                       // CPad::ChangeStationJustDown(), and the game's step

// Everything the game has seen, folded into one number: two runs of the same input must agree.
uint64_t FakeTrace();
