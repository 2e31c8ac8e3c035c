// The substitute game "libR1.so": what a test or the preview can set and watch. Recording
// uses fixed arrays, so a frame of the game allocates nothing of its own. It is a shared library
// that the substitute loader finds by dlopen, reads and decodes real files and keeps its records
// for the life of the process; the fuzzer, which needs a game linked into itself that resets in
// full, never allocates and checks every call, has its own (fuzz/fake_game.cpp, whose top says
// what the two share).
#pragma once

#include <stdint.h>

#include "game/game_types.h"
#include "game/image_steps.h"

// ---- Screen, clock and radio ------------------------------------------------------------------

void SimGameSetScreen(int width, int height);
void SimGameSetClock(uint32_t milliseconds);
uint32_t SimGameClock();

// The station the game plays (a row of StationTable).
void SimGameSetStation(int row);
int SimGameStation();
void SimGameSetMp3Available(bool available);

// The game's ChangeMusicDirection variable.
int32_t SimGameChangeMusicDirection();
void SimGameSetChangeMusicDirection(int32_t value);

// What the station-name routine prints on each call: the current station's name (the default),
// nothing, or a fixed list of text keys (up to 4, printed in order).
enum SimNameMode { kSimNameStation, kSimNameSilent, kSimNameKeys };
void SimGameSetNameMode(SimNameMode mode);
void SimGameSetNameKeys(const char* const* keys, int count); // also selects kSimNameKeys

// The station text of a row, as CText::Get hands it out (stable per key).
unsigned short* SimGameStationText(int row);
const char* SimGameStationKey(int row);

// ---- Driving the game -----------------------------------------------------------------------------

void SimGameInitialiseHud();              // CHud::Initialise()
void SimGameDisplayRadioStationName();    // cMusicManager::DisplayRadioStationName() on MusicManager
void SimGameTouch(int type, int pointer, int x, int y); // AND_TouchEvent
// CPad::ChangeStationJustDown() on the player's pad; when it answers "pressed" the game steps
// its station by ChangeMusicDirection (1 forward, 0 back) through the strip's ring (BuildStationRing).
bool SimGameAskStationButton();
// Whether the player pressed the game's own station button this frame.
void SimGameSetOwnButtonPressed(bool pressed);
// A whole frame: the station-button question, then the HUD's station name.
void SimGameRunFrame();

// ---- Records --------------------------------------------------------------------------------------

struct SimDraw {
    RwTexture* texture; // the sprite's texture pointer
    const void* sprite; // the sprite's address
    CRect rect;
    CRGBA colour;
};
struct SimPrint {
    float x, y;
    unsigned short* text;
};
struct SimTouch {
    int type, pointer, x, y;
};

enum { kSimMaxDraws = 4096, kSimMaxPrints = 4096, kSimMaxTouches = 65536 };

int SimGameDrawCount();
const SimDraw* SimGameDraws();
int SimGamePrintCount();
const SimPrint* SimGamePrints();
int SimGameTouchCount(); // events that reached the game's own touch routine
const SimTouch* SimGameTouches();
void SimGameClearRecords(); // draws, prints and touches

int SimGameHudInitialiseCount();        // the game's own CHud::Initialise() body ran
int SimGameTextLookups();               // CText::Get calls
int SimGameStationButtonBodyCount();    // the game's own ChangeStationJustDown() body ran
int SimGameStationChanges();            // station steps the game made on "pressed"

// Called for every draw after it is recorded (the preview's renderer); null for none.
typedef void (*SimDrawObserver)(const SimDraw& draw);
typedef void (*SimPrintObserver)(const SimPrint& print);
void SimGameSetObservers(SimDrawObserver onDraw, SimPrintObserver onPrint);

// ---- Images ---------------------------------------------------------------------------------------

// A step of the logo pipeline (game/image_steps.h) that can be made to fail for images read
// from exactly `path` (an empty path matches every image).
void SimGameFailImageStep(const char* path, SimImageStep step);

struct SimImageStats {
    int readsTried;     // RtPNGImageRead calls
    int imagesMade;     // images it returned
    int imagesDestroyed;
    int badDestroys;    // RwImageDestroy of an image not alive (double destroy, junk)
    int rastersMade;
    int texturesMade;
};
// Images without files, for timing a logo load: RtPNGImageRead hands out one ready-made 8 x 8
// image for every path without reading or decoding anything, and rasters and textures come from
// fixed pools (reused round robin), so a load costs only its calls and allocates nothing.
void SimGameSetReadyMadeImages(bool on);

SimImageStats SimGameImageStats();
int SimGameImagesAlive();
// Paths RtPNGImageRead was asked for, in order.
int SimGameReadPathCount();
const char* SimGameReadPath(int index);
