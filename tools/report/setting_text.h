// Settings' values as a person writes them, in plain decimals (never an exponent, which the
// plug-in's reader does not take), so that a value shown can be written back into the file:
//
// - a value that equals its setting's built-in default shows as the default file writes it
//   (0.17, though no text the reader takes gives 0.17f exactly: "0.17" reads one unit in the
//   last place above it);
// - any other number in the shortest text that the plug-in's own reader takes back to exactly
//   this value: a line Size=0.17 shows as 0.17, Y=0.9 as 0.9, never as 0.90000004;
// - a float that the reader gives for no short text, as C rounds it (the shortest text whose
//   nearest float it is).
//
// So nothing shows as the float neighbour of the number that was written.
#pragma once

#include <string>

// A number as above, without the default rule.
std::string SettingNumberText(float value);

// The value of the setting in row `index` of the settings table (kSettingSize ...), given the
// bytes of a variable of its kind. Folder's text is given as it is, up to its NUL.
std::string SettingValueText(int index, const void* variable);
