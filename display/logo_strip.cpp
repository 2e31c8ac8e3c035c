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

void DrawLogoStrip(uint32_t now, float nameFade) {
    // Layout.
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

    float A = (float)SideAlpha / 255.0f;
    int32_t ring[kStationCount];
    int count = BuildStationRing(currentStation, ring);
    int K = RingPosition(ring, count, currentStation);

    // Slots -N..N, left to right. When the ring cannot fill them all, only slots -5 up to
    // (count - 1) / 2 may draw, so that no station appears twice; the loop visits no others.
    // Either way the slots visited lie within -5..5.
    int64_t N = SlotReach(off);
    if (N < 0) return;
    int first = -5, last = (count - 1) / 2;
    if (count >= 2 * N + 1) {
        first = (int)-N;
        last = (int)N;
    }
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
        RwTexture** sprite = &logoTextures[ring[idx]];
        if (!*sprite) continue;
        float z = L + (S - L) * t;
        CRect rect;
        rect.left = x - z * 0.5f;
        rect.bottom = cy + z * 0.5f;
        rect.right = x + z * 0.5f;
        rect.top = cy - z * 0.5f;
        // Settings that overflow float leave nothing sensible to draw.
        if (!isfinite(rect.left) || !isfinite(rect.bottom) || !isfinite(rect.right) || !isfinite(rect.top))
            continue;
        CRGBA colour = {255, 255, 255, AlphaByte(s)};
        CSprite2dDraw((CSprite2d*)sprite, &rect, &colour);
    }
}
