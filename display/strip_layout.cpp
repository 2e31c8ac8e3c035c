// All layout is single-precision float, evaluated in the order written (the build forbids fused
// multiply-adds), so every platform places the same pixels.
#include "display/strip_layout.h"

#include <math.h>

static float Clamp01(float x) {
    return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
}

// The strip's slot count beyond the centre, N = Side + trunc(|off|) + 1, in 64 bits so that no
// setting can overflow it. Past 2^40 the exact value no longer matters: any N above 5 draws the
// same slots.
static int64_t SlotReach(int32_t side, float offset) {
    float distance = fabsf(offset);
    int64_t whole = distance < 1099511627776.0f ? (int64_t)distance : (int64_t)1099511627776LL;
    return (int64_t)side + whole + 1;
}

StripLayout LayOutStrip(int32_t screenWidth, int32_t screenHeight, float size, float y, float gap, float sideScale,
                        int32_t side) {
    float sw = (float)screenWidth;
    float sh = (float)screenHeight;
    float L = size * sh;
    float G = L * gap;
    float S = L * sideScale;
    float cx = sw * 0.5f;
    float cy = L * 0.5f + sh * y;
    float D1 = (L * 0.5f + G) + S * 0.5f;
    float P = S + G;
    float HW = side < 1 ? L * 0.5f : D1 + (float)(side - 1) * P + S * 0.5f;
    return {L, S, cx, cy, D1, P, HW, side};
}

int PlaceStripSlots(const StripLayout& layout, int32_t sideAlpha, const int32_t ring[kStationCount], int ringCount,
                    int current, float offset, int32_t station[kStationCount], CRect rect[kStationCount],
                    float alpha[kStationCount]) {
    // When the ring cannot fill all slots, only slots -HALF_RING up to (ringCount - 1) / 2 may
    // draw, ringCount slots, so that no station appears twice; the loop visits no others. Either
    // way the slots visited lie within half the ring either side, so that current + i, with the
    // current station within its own ring (MP3 is in it when it is the station), wraps round the
    // ring at most once.
    int64_t N = SlotReach(layout.side, offset);
    if (N < 0) return 0;
    int first = -HALF_RING(ringCount), last = (ringCount - 1) / 2;
    if (ringCount >= 2 * N + 1) {
        first = (int)-N;
        last = (int)N;
    }
    float L = layout.logoSize, S = layout.sideLogoSize, cx = layout.centreX, cy = layout.centreY;
    float D1 = layout.firstSideDistance, P = layout.sidePitch;
    float side = (float)layout.side;
    float A = (float)sideAlpha / 255.0f;
    int count = 0;
    for (int i = first; i <= last; ++i) {
        float pos = offset + (float)i;
        float dist = fabsf(pos);
        float t = Clamp01(dist);
        float a = 1.0f + (A - 1.0f) * t;
        if (dist > side) a = a * Clamp01(side + 1.0f - dist);
        // The fade is always finite, so a logo of alpha factor 0 draws at none.
        if (a == 0.0f) continue;
        float xo = dist <= 1.0f ? D1 * dist : D1 + (dist - 1.0f) * P;
        float x = pos < 0.0f ? cx - xo : cx + xo;
        float z = L + (S - L) * t;
        CRect& r = rect[count];
        r.left = x - z * 0.5f;
        r.bottom = cy + z * 0.5f;
        r.right = x + z * 0.5f;
        r.top = cy - z * 0.5f;
        // Settings that overflow float leave nothing sensible to draw.
        if (!isfinite(r.left) || !isfinite(r.bottom) || !isfinite(r.right) || !isfinite(r.top)) continue;
        int position = current + i;
        if (position < 0) position += ringCount;
        else if (position >= ringCount) position -= ringCount;
        station[count] = ring[position];
        alpha[count] = a;
        ++count;
    }
    return count;
}
