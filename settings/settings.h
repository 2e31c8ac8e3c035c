// The fifteen settings, module variables named after their keys in "net.qx.dialglyphs.ini" and
// typed by their kind, one for each row of the settings table (settings_table.h): float Size,
// int32_t Time, bool Touch, char Folder[64] ... They hold their defaults from load time, are read
// once by LoadSettings at start-up and stay constant after.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "settings/settings_table.h"

#define SETTING_DECLARATION(key, kind, ...) extern Setting##kind key;
SETTINGS_TABLE(SETTING_DECLARATION)
#undef SETTING_DECLARATION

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
