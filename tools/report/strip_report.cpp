// The strip as the plug-in places it, from its own layout and slot placement
// (display/strip_layout.cpp): the report speaks of the logos that are drawn.
#include "display/strip_layout.h"
#include "report/report.h"

StripAtRest StripDrawnAtRest(int screenWidth, int screenHeight, float size, float y, float gap, float sideScale,
                             int32_t side, int32_t sideAlpha, bool mp3) {
    StripLayout layout = LayOutStrip(screenWidth, screenHeight, size, y, gap, sideScale, side);
    int32_t ring[kStationCount], station[kStationCount];
    CRect rect[kStationCount];
    float alpha[kStationCount];
    int ringCount = BuildStationRing(mp3, ring);
    int slots = PlaceStripSlots(layout, sideAlpha, ring, ringCount, 0, 0.0f, station, rect, alpha);
    // The ring's first station stands in the middle; the others lie left or right of it.
    float middle = 0.0f;
    for (int i = 0; i < slots; ++i)
        if (station[i] == ring[0]) middle = rect[i].left + rect[i].right;
    StripAtRest strip;
    for (int i = 0; i < slots; ++i) {
        if (!(alpha[i] > 0.0f)) continue; // a logo at no opacity is not drawn
        const CRect& r = rect[i];
        if (r.left + r.right < middle) ++strip.left;
        else if (r.left + r.right > middle) ++strip.right;
        if (strip.count == 0 || r.left < strip.leftEdge) strip.leftEdge = r.left;
        if (strip.count == 0 || r.right > strip.rightEdge) strip.rightEdge = r.right;
        if (strip.count == 0 || r.top < strip.topEdge) strip.topEdge = r.top;
        if (strip.count == 0 || r.bottom > strip.bottomEdge) strip.bottomEdge = r.bottom;
        ++strip.count;
    }
    return strip;
}
