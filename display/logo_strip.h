// The logo strip: layout, touch geometry, show timing, fades, the slide and the draw calls.
#pragma once

#include <stdint.h>

// Runs once per frame at the end of the station-name hook. now is the frame's game time,
// nameFade 1 while the name is printed and falling to 0 as it goes.
void DrawLogoStrip(uint32_t now, float nameFade);
