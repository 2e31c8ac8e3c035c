// All layout and fades are single-precision float, evaluated in the order written (the build
// forbids fused multiply-adds), so every platform draws the same pixels.
#include "display/logo_strip.h"

#include <math.h>

#include "display/logo_textures.h"
#include "display/station_tracking.h"
#include "settings/settings.h"
#include "startup/game_symbols.h"

RelaxedAtomic<float> stripLeft(0.0f);
RelaxedAtomic<float> stripRight(0.0f);
RelaxedAtomic<float> bandTop(0.0f);
RelaxedAtomic<float> bandBottom(0.0f);
RelaxedAtomic<float> centreLeft(0.0f);
RelaxedAtomic<float> centreRight(0.0f);

bool layoutReady = false;
int32_t layoutWidth = 0, layoutHeight = 0;
float logoSize = 0.0f;
float sideLogoSize = 0.0f;
float stripCentreX = 0.0f;
float stripCentreY = 0.0f;
float firstSideDistance = 0.0f;
float sidePitch = 0.0f;

int32_t ringStation = -1;
bool ringMp3 = false;
int ringCount = 0;
int32_t ringStations[kStationCount] = {};
int ringCurrent = 0;

bool slotsReady = false;
float slotsOffset = 0.0f;
int slotCount = 0;
int32_t slotStation[kStationCount] = {};
CRect slotRect[kStationCount] = {};
float slotAlpha[kStationCount] = {};

static float Clamp01(float x) {
    return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
}

// The alpha byte of an opacity s > 0: s x 255 truncated, saturating at 255 for opacities above
// 1 (a SideAlpha above 255 asks for more than opaque).
static uint8_t AlphaByte(float s) {
    float alpha = s * 255.0f;
    return alpha >= 255.0f ? 255 : (uint8_t)alpha;
}

// The strip's slot count beyond the centre, N = Side + trunc(|off|) + 1, in 64 bits so that no
// setting can overflow it. Past 2^40 the exact value no longer matters: any N above 5 draws the
// same slots.
static int64_t SlotReach(float offset) {
    float distance = fabsf(offset);
    int64_t whole = distance < 1099511627776.0f ? (int64_t)distance : (int64_t)1099511627776LL;
    return (int64_t)Side + whole + 1;
}

// The layout and the touch geometry for the screen's size, when it differs from the last.
static void UpdateLayout() {
    int32_t width = RsGlobal->width, height = RsGlobal->height;
    if (layoutReady && width == layoutWidth && height == layoutHeight) return;
    layoutReady = true;
    layoutWidth = width;
    layoutHeight = height;
    slotsReady = false;

    float sw = (float)width;
    float sh = (float)height;
    float L = Size * sh;
    float G = L * Gap;
    float S = L * SideScale;
    float cx = sw * 0.5f;
    float cy = L * 0.5f + sh * Y;
    float D1 = (L * 0.5f + G) + S * 0.5f;
    float P = S + G;
    float HW = Side < 1 ? L * 0.5f : D1 + (float)(Side - 1) * P + S * 0.5f;
    logoSize = L;
    sideLogoSize = S;
    stripCentreX = cx;
    stripCentreY = cy;
    firstSideDistance = D1;
    sidePitch = P;
    Store(stripLeft, cx - HW);
    Store(stripRight, cx + HW);
    Store(bandTop, cy - 0.6f * L);
    Store(bandBottom, 0.6f * L + cy);
    Store(centreLeft, cx - L * 0.5f);
    Store(centreRight, cx + L * 0.5f);
}

// The ring around the current station, with the MP3 entry when mp3.
static void PlaceRing(bool mp3) {
    ringStation = currentStation;
    ringMp3 = mp3;
    slotsReady = false;
    ringCount = BuildStationRing(mp3, ringStations);
    ringCurrent = RingPosition(ringStations, ringCount, currentStation);
}

// Places the logos of slots -N..N, left to right, at the slide's offset off.
static void PlaceSlots(float off) {
    slotsReady = true;
    slotsOffset = off;
    slotCount = 0;

    // When the ring cannot fill all slots, only slots -5 up to (ringCount - 1) / 2 may draw, so
    // that no station appears twice; the loop visits no others. Either way the slots visited
    // lie within -5..5, so that ringCurrent + i, with the current station within its own ring
    // of ten or eleven (MP3 is in it when it is the station), wraps round the ring at most once.
    int64_t N = SlotReach(off);
    if (N < 0) return;
    int first = -5, last = (ringCount - 1) / 2;
    if (ringCount >= 2 * N + 1) {
        first = (int)-N;
        last = (int)N;
    }
    float L = logoSize, S = sideLogoSize, cx = stripCentreX, cy = stripCentreY;
    float D1 = firstSideDistance, P = sidePitch;
    float A = (float)SideAlpha / 255.0f;
    for (int i = first; i <= last; ++i) {
        float pos = off + (float)i;
        float dist = fabsf(pos);
        float t = Clamp01(dist);
        float a = 1.0f + (A - 1.0f) * t;
        if (dist > (float)Side) a = a * Clamp01((float)Side + 1.0f - dist);
        // The fade is always finite, so a logo of alpha factor 0 draws at none.
        if (a == 0.0f) continue;
        float xo = dist <= 1.0f ? D1 * dist : D1 + (dist - 1.0f) * P;
        float x = pos < 0.0f ? cx - xo : cx + xo;
        float z = L + (S - L) * t;
        CRect& rect = slotRect[slotCount];
        rect.left = x - z * 0.5f;
        rect.bottom = cy + z * 0.5f;
        rect.right = x + z * 0.5f;
        rect.top = cy - z * 0.5f;
        // Settings that overflow float leave nothing sensible to draw.
        if (!isfinite(rect.left) || !isfinite(rect.bottom) || !isfinite(rect.right) || !isfinite(rect.top))
            continue;
        int position = ringCurrent + i;
        if (position < 0) position += ringCount;
        else if (position >= ringCount) position -= ringCount;
        slotStation[slotCount] = ringStations[position];
        slotAlpha[slotCount] = a;
        ++slotCount;
    }
}

void DrawLogoStrip(uint32_t now, float nameFade) {
    UpdateLayout();

    // Elapsed show time, and a tap's request to show the strip again.
    int32_t w = (int32_t)(now - shownSince);
    if (Load(showRequest) && showRequest.exchange(false)) {
        if (currentStation < 0) {
            Store(stripShown, false);
            return;
        }
        int32_t r = (Time < 1 || w < Time) ? (w < FadeIn ? w : FadeIn) : 0;
        shownSince = now - (uint32_t)r;
        w = r;
    } else if (currentStation < 0) {
        Store(stripShown, false);
        return;
    }

    // Visibility and fade.
    bool visible = Time < 1 || w < Time;
    Store(stripShown, visible && nameFade >= 1.0f);
    if (!visible) return;
    float F = 1.0f;
    if (FadeIn >= 1 && w < FadeIn) F = (float)w / (float)FadeIn;
    else if (Time >= 1 && FadeOut >= 1 && w > Time - FadeOut) F = (float)(Time - w) / (float)FadeOut;
    if (nameFade < F) F = nameFade;

    // The slide eases out quadratically: fast at first, settling at rest.
    float p = 1.0f;
    if (Slide >= 1) {
        p = (float)(now - slideStart) / (float)Slide;
        if (p > 1.0f) p = 1.0f;
    }
    float q = 1.0f - p;
    float off = q * (slideOffset * q);

    bool mp3 = RingHasMp3(currentStation);
    // Only a known station gets here, so a ring never built (ringStation -1) is built now.
    if (currentStation != ringStation || mp3 != ringMp3) PlaceRing(mp3);
    // An offset that is not a number never equals the last one: such logos are placed anew.
    if (!slotsReady || !(off == slotsOffset)) PlaceSlots(off);

    for (int slot = 0; slot < slotCount; ++slot) {
        float s = F * slotAlpha[slot];
        if (!(s > 0.0f)) continue;
        RwTexture** sprite = &logoTextures[slotStation[slot]];
        if (!*sprite) continue;
        CRGBA colour = {255, 255, 255, AlphaByte(s)};
        CSprite2dDraw((CSprite2d*)sprite, &slotRect[slot], &colour);
    }
}
