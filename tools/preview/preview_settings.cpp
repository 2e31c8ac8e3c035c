/*
 * Reduces a parsed settings file to the values the preview needs, then turns those into screen
 * positions. The positions come from LayOutStrip through LayoutOf, so the taps, the logo size and
 * the cropped area agree for the same settings and screen size. Reading a file chains three steps:
 * loading its text, parsing it and refusing a Folder that leaves texdb.
 */
#include "preview/preview_settings.h"

#include <math.h>

#include "display/strip_layout.h"
#include "preview/files.h"

PreviewSettings PreviewSettingsFrom(const ReadSettings& read) {
    PreviewSettings settings;
    settings.size = read.Size;
    settings.y = read.Y;
    settings.gap = read.Gap;
    settings.sideScale = read.SideScale;
    settings.side = read.Side;
    settings.folder = read.Folder;
    settings.folderLine = read.line.Folder;
    return settings;
}

void ParsePreviewSettings(const std::string& text, PreviewSettings* settings) {
    *settings = PreviewSettingsFrom(ReadSettingsText(text));
}

bool CheckPreviewFolder(const std::string& path, const PreviewSettings& settings, std::string* error) {
    // The plug-in takes the folder as it is; the tools lay logos out only inside texdb.
    if (!FolderLeavesTexdb(settings.folder)) return true;
    *error = path + ":" + std::to_string(settings.folderLine) + ": Folder=" + settings.folder +
             " leaves the texdb folder; the preview lays logos out only inside it";
    return false;
}

bool ReadPreviewSettings(const std::string& path, PreviewSettings* settings, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, &text, error)) return false;
    // The settings are filled before the folder is checked, so they hold the file's values even
    // when the check fails; an unreadable file leaves them untouched.
    ParsePreviewSettings(text, settings);
    return CheckPreviewFolder(path, *settings, error);
}

// Where the plug-in lays the strip out for these settings.
static StripLayout LayoutOf(const PreviewSettings& settings, int screenWidth, int screenHeight) {
    return LayOutStrip(screenWidth, screenHeight, settings.size, settings.y, settings.gap, settings.sideScale,
                       settings.side);
}

TapPoints TapPositions(const PreviewSettings& settings, int screenWidth, int screenHeight) {
    StripLayout layout = LayoutOf(settings, screenWidth, screenHeight);
    float cx = layout.centreX, cy = layout.centreY, D1 = layout.firstSideDistance;
    return {(int)lroundf(cx), (int)lroundf(cx - D1), (int)lroundf(cx + D1), (int)lroundf(cy)};
}

float CentreLogoSize(const PreviewSettings& settings, int screenWidth, int screenHeight) {
    return LayoutOf(settings, screenWidth, screenHeight).logoSize;
}

ScreenArea StripArea(const PreviewSettings& settings, int screenWidth, int screenHeight) {
    float sw = (float)screenWidth, sh = (float)screenHeight;
    StripLayout layout = LayoutOf(settings, screenWidth, screenHeight);
    float L = layout.logoSize, halfWidth = layout.halfWidth;
    float cx = layout.centreX, cy = layout.centreY, margin = L * 0.25f;
    auto clamp = [](float v, float high) { return v < 0.0f ? 0.0f : v > high ? high : v; };
    // Rounding goes outward, so a partly covered pixel is kept. With L 100, halfWidth 300, cx 640
    // and a screen 1280 wide, the margin is 25, left is 315 and right is 965.
    int left = (int)floorf(clamp(cx - halfWidth - margin, sw)), right = (int)ceilf(clamp(cx + halfWidth + margin, sw));
    int top = (int)floorf(clamp(cy - L * 0.5f - margin, sh)), bottom = (int)ceilf(clamp(cy + L * 0.5f + margin, sh));
    // A strip wholly off the screen has both edges clamped to the same border, so its extent is 0
    // and the whole screen is returned.
    if (!(L > 0.0f) || right - left < 16 || bottom - top < 16) return {0, 0, screenWidth, screenHeight};
    return {left, top, right - left, bottom - top};
}
