// dialglyphs-logo-generator DIR [SIZE]: writes the eleven placeholder station logos
// (DIR/<stem>.png, SIZE x SIZE, 256 by default) that the preview uses when no logo pack is
// given. Each is a badge of its own colour and shape with the station's file stem on it, drawn
// here from nothing but arithmetic.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "display/station_table.h"
#include "image/png_io.h"
#include "render/text.h"

namespace {

struct Badge {
    float r, g, b;
    bool round; // a disc; otherwise a rounded square
};

// One badge per row of the plug-in's station table, whose stem it carries.
const Badge kBadges[] = {
    {232, 118, 28, true},   {52, 104, 214, false}, {36, 150, 66, true},  {204, 38, 58, false},
    {222, 62, 150, true},   {118, 62, 204, false}, {18, 160, 172, true}, {236, 194, 40, false},
    {146, 98, 58, true},    {108, 112, 122, false}, {28, 40, 64, true},
};
static_assert(sizeof(kBadges) / sizeof(kBadges[0]) == kStationCount, "a badge for every station");

float Clamp01(float x) { return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x; }

// Signed distance from (x, y) to the badge's outline, in pixels: negative inside.
float BadgeDistance(const Badge& station, float x, float y, float centre, float half) {
    float dx = fabsf(x - centre), dy = fabsf(y - centre);
    if (station.round) return sqrtf(dx * dx + dy * dy) - half;
    float corner = half * 0.32f;
    float qx = dx - (half - corner), qy = dy - (half - corner);
    float outside = sqrtf(fmaxf(qx, 0.0f) * fmaxf(qx, 0.0f) + fmaxf(qy, 0.0f) * fmaxf(qy, 0.0f));
    return outside + fminf(fmaxf(qx, qy), 0.0f) - corner;
}

Image MakeLogo(const Badge& station, const char* stem, int size) {
    Image logo(size, size);
    float centre = (float)size * 0.5f, half = (float)size * 0.47f, rim = (float)size * 0.035f;
    float light = (0.299f * station.r + 0.587f * station.g + 0.114f * station.b) / 255.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float px = (float)x + 0.5f, py = (float)y + 0.5f;
            float d = BadgeDistance(station, px, py, centre, half);
            float coverage = Clamp01(0.5f - d);
            // Face: lighter at the top, darker at the bottom; a brighter rim; a thin inner line.
            float shade = 1.18f - 0.36f * py / (float)size;
            float r = station.r * shade, g = station.g * shade, b = station.b * shade;
            float rimAmount = Clamp01(0.5f - fabsf(d + rim * 0.5f) + rim * 0.5f);
            float rimTone = light > 0.55f ? 0.55f : 1.45f;
            r += (station.r * rimTone - r) * rimAmount;
            g += (station.g * rimTone - g) * rimAmount;
            b += (station.b * rimTone - b) * rimAmount;
            float line = Clamp01(1.0f - fabsf(d + rim * 1.9f)) * 0.35f;
            r += (255.0f - r) * line;
            g += (255.0f - g) * line;
            b += (255.0f - b) * line;
            uint8_t* p = logo.At(x, y);
            // Outside the badge the colour continues with no opacity, so that a filtered edge
            // does not darken.
            p[0] = (uint8_t)fminf(255.0f, r);
            p[1] = (uint8_t)fminf(255.0f, g);
            p[2] = (uint8_t)fminf(255.0f, b);
            p[3] = (uint8_t)(coverage * 255.0f + 0.5f);
        }
    }
    // The stem, as large as fits across the badge.
    TextStyle style;
    style.bold = 0.28f;
    style.spacing = 0.6f;
    style.capHeight = 1.0f;
    TextBounds unit = MeasureText(stem, style);
    float fit = (float)size * 0.74f / (unit.right - unit.left);
    style.capHeight = fminf(fit, (float)size * 0.26f);
    TextBounds box = MeasureText(stem, style);
    float tx = centre - (box.left + box.right) * 0.5f;
    float ty = centre - style.capHeight * 0.5f; // centre the x-height band, not the descenders
    bool dark = light > 0.6f;
    style.colour[0] = style.colour[1] = style.colour[2] = dark ? 255 : 0;
    style.colour[3] = 90;
    DrawText(logo, tx + (float)size * 0.012f, ty + (float)size * 0.016f, stem, style);
    style.colour[0] = style.colour[1] = style.colour[2] = dark ? 24 : 255;
    style.colour[3] = 255;
    DrawText(logo, tx, ty, stem, style);
    return logo;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s DIR [SIZE]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    int size = argc == 3 ? atoi(argv[2]) : 256;
    if (size < 16 || size > 4096) {
        fprintf(stderr, "%s: SIZE must be 16 to 4096\n", argv[0]);
        return 2;
    }
    mkdir(dir.c_str(), 0755);
    for (int row = 0; row < kStationCount; ++row) {
        const char* stem = StationTable[row].stem;
        std::string path = dir + "/" + stem + ".png", partial = path + ".partial";
        std::string error;
        if (!WritePngFile(partial, MakeLogo(kBadges[row], stem, size), true, &error) || rename(partial.c_str(), path.c_str()) != 0) {
            fprintf(stderr, "%s\n", error.empty() ? (path + ": cannot write").c_str() : error.c_str());
            unlink(partial.c_str());
            return 1;
        }
    }
    return 0;
}
