// The built plug-in in the substitute game, brought into the states whose cost the benchmarks
// and the instruction counts measure. One configuration per process: the plug-in reads its
// settings once, when it is loaded.
//
// Every routine of the game that the plug-in calls or replaces is the substitute's recorder
// (fixed arrays, no allocation), and logos are ready-made images, so nothing but the plug-in's
// own work and a few stores of the game's is measured.
#pragma once

#include <stdint.h>

#include "host/game_interface.h" // kTouchUp, kTouchDown

// Loads the plug-in from a throw-away directory tree. settingsText is the whole settings file;
// null writes none, so that the plug-in creates its default file (which later loads read back).
// mp3 makes the game report the MP3 channel as available (a ring of eleven stations). Logos
// are ready-made images and the HUD is initialised once, so all eleven textures exist. Returns
// false with a message on stderr. The directory tree is removed when the process exits.
// library is the file loaded: the plug-in, the plain implementation (bench/plain/) that
// bench/count-instructions counts beside it, or the plug-in linked for Android.
extern const char* const kPluginLibrary;
extern const char* const kPlainLibrary;
extern const char* const kAndroidLibrary; // the Android-linked plug-in of an ARM build, or ""
bool StartPlugin(const char* settingsText, bool mp3, const char* library = kPluginLibrary);

// The game's clock, which only moves forward here.
uint32_t SceneClock();
void Advance(uint32_t milliseconds);

// One call of the game's station-name routine at the current clock (its draws are recorded).
void Frame();

// States. Each starts from whatever state the plug-in is in, so they can follow one another in
// any order, and each ends with the strip's touch geometry published.
//
// Station 0 shown, fully faded in and at rest (1 s into its show time of the default 3 s).
void GoToRest();
// Station 1, halfway through the one-step slide from station 0 (125 ms of the default 250 ms).
// Further frames at the same clock stay halfway; Advance moves the slide on.
void GoToMidSlide();
// Station 0 at rest, then the name no longer printed: 550 ms later the strip is halfway through
// the name's fade (nameFade 0.5 with the default FadeOut 500).
void GoToNameFading();
// No station: the name stopped printing long enough for the tracking to reset.
void GoToNoStation();
// What the station-name routine prints from now on: the playing station's name, or nothing.
void PrintName(bool on);

// Touch events of the game (AND_TouchEvent), at points of the default layout on the
// 1920 x 1080 screen: on the centre logo, on the strip left and right of it, and off the strip.
enum ScenePoint { kCentre, kLeftOfCentre, kRightOfCentre, kOffStrip };
void Touch(int type, int pointer, ScenePoint where);
// A whole tap: pointer down and up at one point.
void Tap(ScenePoint where);

// The game's station-button question, CPad::ChangeStationJustDown(), on a pad of the game's.
bool AskStationButton();
// Asks until the plug-in has no steps queued (the game's own routine answers).
void DrainQueuedSteps();

// The plug-in's own functions and variables are hidden from the dynamic linker; these find
// them in the library's symbol table (present unless the library was linked stripped). Null
// when not found.
void* PluginSymbol(const char* name);
// The address range of the loaded library's code (its executable segments): false when the
// library is not loaded.
bool PluginCodeRange(uintptr_t* start, uintptr_t* end);
// LoadSettings(), which start-up ran once; and a second logo load: texturesLoaded is cleared
// and the game's CHud::Initialise() runs. Both false when the symbols are not there.
bool CanRunPluginInternals();
void RunLoadSettings();
void RunLogoLoad();
