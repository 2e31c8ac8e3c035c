// All fades are single-precision float, evaluated in the order written (the build forbids fused
// multiply-adds), so every platform draws the same pixels; the layout is display/strip_layout's.
#include "display/logo_strip.h"

#include "display/logo_textures.h"
#include "display/show_timing.h"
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
StripLayout stripLayout = {};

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

// The alpha byte of an opacity s > 0: s x 255 truncated, saturating at 255 for opacities above
// 1 (a SideAlpha above 255 asks for more than opaque).
static uint8_t AlphaByte(float s) {
    float alpha = s * 255.0f;
    return alpha >= 255.0f ? 255 : (uint8_t)alpha;
}

// The layout and the touch geometry for the screen's size, when it differs from the last.
static void UpdateLayout() {
    int32_t width = RsGlobal->width, height = RsGlobal->height;
    if (layoutReady && width == layoutWidth && height == layoutHeight) return;
    layoutReady = true;
    layoutWidth = width;
    layoutHeight = height;
    slotsReady = false;

    stripLayout = LayOutStrip(width, height, Size, Y, Gap, SideScale, Side);
    float L = stripLayout.logoSize, cx = stripLayout.centreX, cy = stripLayout.centreY;
    float HW = stripLayout.halfWidth;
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

// Places the logos of the strip at the slide's offset off.
static void PlaceSlots(float off) {
    slotsReady = true;
    slotsOffset = off;
    slotCount = PlaceStripSlots(stripLayout, SideAlpha, ringStations, ringCount, ringCurrent, off, slotStation,
                                slotRect, slotAlpha);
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
    float F = ShowFade(w, Time, FadeIn, FadeOut);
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
