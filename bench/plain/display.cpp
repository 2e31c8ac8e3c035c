// The plain implementation's station tracking and strip: every step as the design describes
// it, in the order it describes, redone every frame. The ring is built wherever it is needed,
// the layout is recomputed on every run, each slot takes its ring index by a true modulo. It
// keeps the plug-in's mends (no slot loop over a huge Side, no 32-bit overflow of the slot
// count, no draw of a rectangle that overflowed float, a saturating alpha byte), so that it
// draws what the plug-in draws and does the same work, only without computing less. Like the
// plug-in it shares its flags and the touch geometry with the touch hooks as relaxed atomics
// (display/shared_state.h): the game may deliver touches on another thread.
#include <math.h>
#include <stdint.h>

#include "display/logo_textures.h"
#include "display/shared_state.h"
#include "display/station_table.h"
#include "settings/settings.h"
#include "startup/debug_log.h"
#include "startup/game_symbols.h"

// The display state.
bool inNameDisplay = false;
bool nameCaptured = false;
unsigned short* capturedText = nullptr;
unsigned short* lastText = nullptr;
int32_t currentStation = -1;
uint32_t shownSince = 0;
uint32_t nameSeenAt = 0;
uint32_t slideStart = 0;
float slideOffset = 0.0f;
RelaxedAtomic<bool> nameActive(false);
RelaxedAtomic<bool> stripShown(false);
RelaxedAtomic<bool> showRequest(false);
RelaxedAtomic<float> stripLeft(0.0f), stripRight(0.0f), bandTop(0.0f), bandBottom(0.0f);
RelaxedAtomic<float> centreLeft(0.0f), centreRight(0.0f);

// The station table's ring: its Fm rows, MP3 when the game has it (asked each time), off.
static int BuildStationRing(int32_t station, int32_t ring[kStationCount]) {
    int count = 0;
    APPEND_FM_STATION_ROWS(ring, count);
    bool mp3 = station == kStationMp3;
    if (!mp3 && IsMP3RadioChannelAvailable && SampleManager) mp3 = IsMP3RadioChannelAvailable(SampleManager);
    if (mp3) ring[count++] = kStationMp3;
    ring[count++] = kStationOff;
    return count;
}

static int RingPosition(const int32_t ring[kStationCount], int count, int32_t station) {
    for (int i = 0; i < count; ++i)
        if (ring[i] == station) return i;
    return -1;
}

static float Clamp01(float x) {
    return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
}

void HookedPrintString(float x, float y, unsigned short* text) {
    if (inNameDisplay) {
        nameCaptured = true;
        capturedText = text;
        if (HideText) return;
    }
    gamePrintString(x, y, text);
}

static void DrawLogoStrip(uint32_t now, float nameFade) {
    // 1. Layout and touch geometry.
    float sw = (float)RsGlobal->width;
    float sh = (float)RsGlobal->height;
    float L = Size * sh;
    float G = L * Gap;
    float S = L * SideScale;
    float cx = sw * 0.5f;
    float cy = L * 0.5f + sh * Y;
    float D1 = (L * 0.5f + G) + S * 0.5f;
    float P = S + G;
    float HW = Side < 1 ? L * 0.5f : D1 + (float)(Side - 1) * P + S * 0.5f;
    Store(stripLeft, cx - HW);
    Store(stripRight, cx + HW);
    Store(bandTop, cy - 0.6f * L);
    Store(bandBottom, 0.6f * L + cy);
    Store(centreLeft, cx - L * 0.5f);
    Store(centreRight, cx + L * 0.5f);

    // 2. and 3. Elapsed show time, show request.
    int32_t w = (int32_t)(now - shownSince);
    if (showRequest.exchange(false)) {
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

    // 4. Visibility.
    bool visible = Time < 1 || w < Time;
    Store(stripShown, visible && nameFade >= 1.0f);
    if (!visible) return;

    // 5. Fade factor.
    float F = 1.0f;
    if (FadeIn >= 1 && w < FadeIn) F = (float)w / (float)FadeIn;
    else if (Time >= 1 && FadeOut >= 1 && w > Time - FadeOut) F = (float)(Time - w) / (float)FadeOut;
    if (nameFade < F) F = nameFade;

    // 6. Slide.
    float p = 1.0f;
    if (Slide >= 1) {
        p = (float)(now - slideStart) / (float)Slide;
        if (p > 1.0f) p = 1.0f;
    }
    float q = 1.0f - p;
    float off = q * (slideOffset * q);

    // 7. and 8. Alpha step, ring.
    float A = (float)SideAlpha / 255.0f;
    int32_t ring[kStationCount];
    int count = BuildStationRing(currentStation, ring);
    int K = RingPosition(ring, count, currentStation);

    // 9. Slot range, in 64 bits; where the ring cannot fill the slots, only -half..(count-1)/2.
    float distance = fabsf(off);
    int64_t whole = distance < 1099511627776.0f ? (int64_t)distance : (int64_t)1099511627776LL;
    int64_t N = (int64_t)Side + whole + 1;
    if (N < 0) return;
    int first = -HALF_RING(count), last = (count - 1) / 2;
    if (count >= 2 * N + 1) {
        first = (int)-N;
        last = (int)N;
    }

    // 10. Each slot.
    for (int i = first; i <= last; ++i) {
        float pos = off + (float)i;
        float dist = fabsf(pos);
        float t = Clamp01(dist);
        float xo = dist <= 1.0f ? D1 * dist : D1 + (dist - 1.0f) * P;
        float x = pos < 0.0f ? cx - xo : cx + xo;
        float a = 1.0f + (A - 1.0f) * t;
        if (dist > (float)Side) a = a * Clamp01((float)Side + 1.0f - dist);
        int idx = ((K + i) % count + count) % count;
        float s = F * a;
        if (!(s > 0.0f)) continue;
        int32_t station = ring[idx];
        if (!logoTextures[station]) continue;
        float z = L + (S - L) * t;
        CRect rect;
        rect.left = x - z * 0.5f;
        rect.bottom = cy + z * 0.5f;
        rect.right = x + z * 0.5f;
        rect.top = cy - z * 0.5f;
        if (!isfinite(rect.left) || !isfinite(rect.bottom) || !isfinite(rect.right) || !isfinite(rect.top))
            continue;
        float alpha = s * 255.0f;
        CRGBA colour = {255, 255, 255, alpha >= 255.0f ? (uint8_t)255 : (uint8_t)alpha};
        CSprite2dDraw((CSprite2d*)&logoTextures[station], &rect, &colour);
    }
}

void HookedDisplayRadioStationName(cMusicManager* self) {
    // 1. to 4.
    inNameDisplay = true;
    nameCaptured = false;
    gameDisplayRadioStationName(self);
    inNameDisplay = false;
    uint32_t now = *m_snTimeInMilliseconds;
    float nameFade = 1.0f;

    // 5. Name seen.
    if (nameCaptured) {
        Store(nameActive, true);
        nameSeenAt = now;
        if (capturedText != lastText) {
            lastText = capturedText;
            int32_t newStation = -1;
            for (int32_t row = 0; row < kStationCount; ++row) {
                if (CTextGet(TheText, StationTable[row].key) == capturedText) {
                    newStation = row;
                    break;
                }
            }
            if (newStation >= 0 && newStation != currentStation) {
                DebugLog("station %d", (int)newStation);
                if (currentStation < 0 || (Time >= 1 && (int32_t)(now - shownSince) >= Time)) {
                    slideOffset = 0.0f;
                    shownSince = now;
                } else {
                    int32_t ring[kStationCount];
                    int count = BuildStationRing(newStation, ring);
                    int d = RingPosition(ring, count, newStation) - RingPosition(ring, count, currentStation);
                    int steps = d < -HALF_RING(count) ? d + count : d > HALF_RING(count) ? d - count : d;
                    float remaining = 0.0f;
                    if (Slide > 0) {
                        float e = (float)(now - slideStart) / (float)Slide;
                        remaining = 1.0f - (e < 1.0f ? e : 1.0f);
                    }
                    slideOffset = (float)steps + remaining * (remaining * slideOffset);
                    slideStart = now;
                    int32_t s = (int32_t)(now - shownSince);
                    shownSince = now - (uint32_t)(s < FadeIn ? s : FadeIn);
                }
                currentStation = newStation;
            }
        }
    } else {
        // 5. Name not seen.
        uint32_t e = now - nameSeenAt;
        Store(nameActive, currentStation >= 0 && e <= 300);
        if (currentStation >= 0 && e > 300) {
            int32_t fadingFor = (int32_t)(e - 300);
            if (FadeOut < 1 || fadingFor >= FadeOut) {
                Store(stripShown, false);
                lastText = nullptr;
                currentStation = -1;
                return;
            }
            nameFade = 1.0f - (float)fadingFor / (float)FadeOut;
        }
    }

    // 6.
    DrawLogoStrip(now, nameFade);
}
