// The one-definition check's control: a second, different CRGBA, as the substitute game once
// had. Linked with the others, the check must name it; it is never part of any program.
#include <stdint.h>

struct CRGBA {
    uint8_t red, green, blue, alpha;
};

uint8_t OdrControlAlpha(const CRGBA& colour) { return colour.alpha; }
