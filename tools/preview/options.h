// The preview's command line.
#pragma once

#include <string>
#include <vector>

struct Options {
    std::string settingsPath;  // empty: none; the plug-in then writes its defaults
    std::string logosDir;      // empty: the placeholder logos of the build
    std::string timelinePath;  // empty: the built-in timeline
    std::string framesList;    // empty: the built-in timeline's frames, or 16 evenly spread
    std::string outDir = "preview-out";
    std::string pluginPath;    // empty: the plug-in of the build
    int width = 1920, height = 1080;
    int fps = 60;
    int gifStepMs = 50;
    int gifWidth = 480;
    bool help = false;
};

// The screens that the preview and the studio take, width and height each in this range.
enum { kScreenSideLow = 64, kScreenSideHigh = 8192 };

// Parses argv[1..]; on failure returns false with one message in error.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);
bool ParseScreenSize(const std::string& text, int* width, int* height, std::string* error);

extern const std::string kUsage; // the --help text
