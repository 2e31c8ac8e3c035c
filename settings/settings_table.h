// The settings table: one row per key of "net.qx.dialglyphs.ini", and the one place that lists
// them. The plug-in's variables and its reader's dispatch are made from it (settings.h,
// settings.cpp), and so is everything around the plug-in that names a setting: the report, the
// studio's controls and help, the fuzzers' reset and dictionary. A new setting is a new row here,
// the code that reads the variable, and its row in the documentation's settings table (a test
// holds that table to this one).
//
// X(key, kind, default, low, high, step, help)
//   key      the variable's name and the file's key (matched ignoring ASCII case)
//   kind     Float (float), Int (int32_t), Bool (bool) or Text (char[64]); see SettingFloat ...
//   default  the built-in default, written as the default file writes it
//   low, high, step  the range a modder usually tries, for a slider (numbers only)
//   help     one line, the documentation's text for the setting
//
// Rows stand in the order of the default file; Folder and Debug, which it leaves out, last.
// Only the tools expand the ranges and the help, so none of that text is in the plug-in.
#pragma once

#include <stdint.h>

// The settings file, in the loader's configuration directory.
#define SETTINGS_FILE_NAME "net.qx.dialglyphs.ini"

#define SETTINGS_TABLE(X)                                                                           \
    X(Size, Float, 0.17, 0, 0.5, 0.005,                                                             \
      "side of the centre logo, as a fraction of the screen height")                                \
    X(Y, Float, 0.015, 0, 0.5, 0.001,                                                               \
      "gap between the top of the screen and the centre logo, as a fraction of the screen height "  \
      "(the smaller side logos are centred on the same line)")                                      \
    X(Time, Int, 3000, 0, 10000, 50,                                                                \
      "how long the strip shows, in ms, from the moment it starts to fade in (when the game starts " \
      "showing the station name); the first `FadeIn` of it fades in, the last `FadeOut` fades out. " \
      "A station change or a tap on the centre logo while the strip shows makes it show `Time` "    \
      "\u2212 `FadeIn` ms more from then on (2,850 ms with the defaults), at full strength at once; " \
      "during the fade-in they leave its end where it was. Once the strip has gone, a station "     \
      "change or a tap shows it afresh for the whole `Time`, fade-in included. `0`: the strip "     \
      "stays as long as the game shows the station name")                                           \
    X(FadeIn, Int, 150, 0, 2000, 10, "fade-in time, ms")                                            \
    X(FadeOut, Int, 500, 0, 3000, 10,                                                               \
      "fade-out time, ms: at the end of `Time`, and when the game stops showing the station name "  \
      "(from 300 ms after the name was last shown, whatever `Time` says)")                          \
    X(Side, Int, 2, 0, 6, 1,                                                                        \
      "neighbouring stations shown on each side of the current one (`0`: the current station "      \
      "alone)")                                                                                     \
    X(SideScale, Float, 0.85, 0, 1.5, 0.01, "size of the side logos, as a multiple of the centre logo's") \
    X(SideAlpha, Int, 90, 0, 255, 1, "opacity of the side logos, `0` (invisible) to `255` (solid)")  \
    X(Gap, Float, 0.08, 0, 0.5, 0.005, "gap between logos, as a multiple of the centre logo's size")  \
    X(Slide, Int, 250, 0, 2000, 10,                                                                 \
      "time the strip takes to slide to the new station when it changes, ms")                       \
    X(Touch, Bool, 1, 0, 1, 1,                                                                      \
      "`1`: while the game shows the station name, a tap on the centre logo shows the strip again " \
      "(also after its `Time` ran out); while the strip shows, a tap on the strip left or right of " \
      "it steps the radio one station back or forward. `0`: taps go to the game")                   \
    X(GameRadio, Bool, 0, 0, 1, 1,                                                                  \
      "`0`: the game's own station-change control (bottom left) is switched off, so the strip "     \
      "replaces it; `1`: it keeps working as well. With `Touch=0`, set `GameRadio=1`, or nothing "  \
      "on the screen changes the station")                                                          \
    X(HideText, Bool, 1, 0, 1, 1,                                                                   \
      "`1`: the game's own station-name text (bottom left) is hidden; `0`: it shows as well. The "  \
      "default file's comment above it, \"Show the game's station name (Bottom Left). 0 =  / 1 = "  \
      "Enable\", reads the wrong way round: `HideText=1` hides the name. The plug-in writes that "  \
      "text as it is, so it stays so in the file")                                                  \
    X(Folder, Text, "radio", 0, 0, 0, "the logo folder under `texdb` (Your own logo pack)")     \
    X(Debug, Bool, 0, 0, 1, 1, "`1`: write the debug log (Troubleshooting)")

// What each kind is stored as.
typedef float SettingFloat;
typedef int32_t SettingInt;
typedef bool SettingBool;
typedef char SettingText[64]; // at most 63 bytes and a NUL

// Each setting's place in the table: kSettingSize, kSettingY, ..., and their count.
enum SettingIndex {
#define SETTING_INDEX(key, ...) kSetting##key,
    SETTINGS_TABLE(SETTING_INDEX)
#undef SETTING_INDEX
    kSettingCount
};

// The default as a value of its kind: numbers as the table writes them, floats made float
// literals ("0.17" gives 0.17f), so that each default is the float nearest to its text.
#define SETTING_DEFAULT_VALUE(kind, value) SETTING_DEFAULT_VALUE_##kind(value)
#define SETTING_DEFAULT_VALUE_Float(value) value##f
#define SETTING_DEFAULT_VALUE_Int(value) value
#define SETTING_DEFAULT_VALUE_Bool(value) value
#define SETTING_DEFAULT_VALUE_Text(value) value

// Each built-in default as a constant of its kind, for the tools that start from the plug-in's
// defaults: kDefaultSize (0.17f), kDefaultSide (2), kDefaultFolder ("radio") ...
#define SETTING_DEFAULT_CONSTANT(key, kind, value, ...) constexpr auto kDefault##key = SETTING_DEFAULT_VALUE(kind, value);
SETTINGS_TABLE(SETTING_DEFAULT_CONSTANT)
#undef SETTING_DEFAULT_CONSTANT

// The default as the default file writes it ("0.17", "1", "radio").
#define SETTING_DEFAULT_TEXT(kind, value) SETTING_DEFAULT_TEXT_##kind(value)
#define SETTING_DEFAULT_TEXT_Float(value) #value
#define SETTING_DEFAULT_TEXT_Int(value) #value
#define SETTING_DEFAULT_TEXT_Bool(value) #value
#define SETTING_DEFAULT_TEXT_Text(value) value
