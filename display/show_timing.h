// The strip's timing rules, free of the game: how long the station name may go unprinted and
// still count as shown, and how strongly the strip shows at a moment of its show time. The
// plug-in runs by these, and the preview's timeline plans its moments by them.
#pragma once

#include <stdint.h>

// How long the name may go unprinted and still count as shown, in ms. After it the strip fades
// out over FadeOut, and then the tracking resets to no station.
enum { kNameGraceMs = 300 };

// The strip's fade factor w ms into its show time (w < showTime when showTime >= 1): rising
// over the fade-in, falling over the last fadeOut ms of showTime (none when showTime is 0).
inline float ShowFade(int32_t w, int32_t showTime, int32_t fadeIn, int32_t fadeOut) {
    if (fadeIn >= 1 && w < fadeIn) return (float)w / (float)fadeIn;
    if (showTime >= 1 && fadeOut >= 1 && w > showTime - fadeOut) return (float)(showTime - w) / (float)fadeOut;
    return 1.0f;
}
