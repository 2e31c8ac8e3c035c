// The fifteen settings, named after their keys in "net.qx.dialglyphs.ini". They hold their
// defaults from load time, are read once by LoadSettings at start-up and stay constant after.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

extern float Size;       // centre logo size, fraction of the screen height
extern float Y;          // gap from the top of the screen, fraction of the screen height
extern int32_t Time;     // show time in ms; 0 = while the station name shows
extern int32_t FadeIn;   // ms
extern int32_t FadeOut;  // ms, the last part of Time
extern int32_t Side;     // neighbouring stations on each side
extern float SideScale;  // side logo size, multiple of the centre logo size
extern int32_t SideAlpha; // side logo opacity, 0-255 by the default text (not enforced)
extern float Gap;        // gap between logos, multiple of the centre logo size
extern int32_t Slide;    // slide duration, ms
extern bool Touch;       // taps on the strip are handled
extern bool GameRadio;   // the game's own station button keeps working
extern bool HideText;    // the game's station-name text is suppressed
extern char Folder[64];  // folder under "texdb" holding the logos
extern bool Debug;       // write the debug log

#define SETTINGS_FILE_NAME "net.qx.dialglyphs.ini"

// The file written when none can be opened. Not NUL-terminated on disk.
extern const char DefaultSettingsText[];
enum { kDefaultSettingsTextSize = 781 };

// Reads (or creates) the settings file in the loader's configuration directory.
void LoadSettings();

// Reads every line of an open settings file.
void ReadSettingsLines(FILE* file);

// Applies one line as read from the file (at most 255 bytes and a NUL). The line is cut in place.
void ApplySettingsLine(char* line);

// The one number reader for numeric and boolean values.
float ReadSettingNumber(const char* value);
