// What the preview itself needs from a player's settings file: where the plug-in will look for
// the logos (Folder) and where its strip stands (Size, Y, Gap, SideScale), so that taps land on
// it. Read the way the plug-in reads the file: lines of at most 255 bytes, ';' and '[' lines
// ignored, keys compared without regard to case, values ending at a space, ';', CR or LF, the
// last line of a key winning; a number is an optional '-', digits and an optional fraction.
#pragma once

#include <string>

struct PreviewSettings {
    float size = 0.17f;
    float y = 0.015f;
    float gap = 0.08f;
    float sideScale = 0.85f;
    std::string folder = "radio";
    int folderLine = 0; // the line that set folder; 0 when it is the default
};

void ParsePreviewSettings(const std::string& text, PreviewSettings* settings);
// Fails (with a message naming the file) when the file cannot be read, or when its Folder would
// take the logos out of the game's texdb folder.
bool ReadPreviewSettings(const std::string& path, PreviewSettings* settings, std::string* error);

// Where a finger taps: the centre logo's middle, and one side-logo distance left and right of it.
struct TapPoints {
    int centreX, leftX, rightX, y;
};
TapPoints TapPositions(const PreviewSettings& settings, int screenWidth, int screenHeight);
