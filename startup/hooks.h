// The five replacements OnModLoad installs over the game's routines. Declared here, beside the
// code that installs them, so that start-up needs nothing of the modules that define them:
// display/ defines the first three, touch/ the last two.
#pragma once

#include "host/game_interface.h"

// Replaces CHud::Initialise(): the game's routine, then the logos on the first call only.
void HookedHudInitialise();

// Replaces CFont::PrintString: captures (and with HideText swallows) the station name's prints.
void HookedPrintString(float x, float y, unsigned short* text);

// Replaces cMusicManager::DisplayRadioStationName(): runs the game's routine, follows the
// station it printed, then draws the strip. The game runs it once per drawn frame while it
// shows the station's name.
void HookedDisplayRadioStationName(cMusicManager* self);

// Replaces AND_TouchEvent: follows one touch that goes down on the strip and keeps its events
// from the game; every other event reaches the game unchanged.
void HookedTouchEvent(int type, int pointer, int x, int y);

// Replaces CPad::ChangeStationJustDown(): answers "pressed" once per queued step, otherwise the
// game's own answer when GameRadio is set.
bool HookedChangeStationJustDown(CPad* pad);
