// What the preview itself needs from a player's settings file: where the plug-in will look for
// the logos (Folder) and where its strip stands (Size, Y, Gap, SideScale), so that taps land on
// it. Read with the plug-in's own reader, as the settings report reads the file (ReadSettingsText).
#pragma once

#include <string>

#include "report/report.h"

struct PreviewSettings {
    float size = kDefaultSize;
    float y = kDefaultY;
    float gap = kDefaultGap;
    float sideScale = kDefaultSideScale;
    int side = kDefaultSide;
    std::string folder = kDefaultFolder;
    int folderLine = 0; // the line that set folder; 0 when it is the default
};

PreviewSettings PreviewSettingsFrom(const ReadSettings& read);
void ParsePreviewSettings(const std::string& text, PreviewSettings* settings);
// Fails (with a message naming the file and line) when Folder would take the logos out of the
// game's texdb folder.
bool CheckPreviewFolder(const std::string& path, const PreviewSettings& settings, std::string* error);
// Reads the file and checks its Folder; fails with a message naming the file.
bool ReadPreviewSettings(const std::string& path, PreviewSettings* settings, std::string* error);

// Where a finger taps: the centre logo's middle, and one side-logo distance left and right of it.
struct TapPoints {
    int centreX, leftX, rightX, y;
};
TapPoints TapPositions(const PreviewSettings& settings, int screenWidth, int screenHeight);

// The part of the screen the strip at rest takes, with a quarter of the centre logo's size
// around it, clipped to the screen; the whole screen when that leaves too little to show.
struct ScreenArea {
    int x, y, width, height;
};
ScreenArea StripArea(const PreviewSettings& settings, int screenWidth, int screenHeight);
// The centre logo's side on the screen, in pixels.
float CentreLogoSize(const PreviewSettings& settings, int screenWidth, int screenHeight);
