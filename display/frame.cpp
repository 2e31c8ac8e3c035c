// One frame, top to bottom: the game's routine with its prints captured, the tracking, the
// strip. Neither of the two steps calls the other.
#include "startup/hooks.h" // HookedDisplayRadioStationName

#include "display/logo_strip.h"
#include "display/station_tracking.h"
#include "startup/game_symbols.h"

void HookedDisplayRadioStationName(cMusicManager* self) {
    inNameDisplay = true;
    nameCaptured = false;
    gameDisplayRadioStationName(self);
    inNameDisplay = false;
    uint32_t now = *m_snTimeInMilliseconds;
    float nameFade = 1.0f;
    if (nameCaptured) NameSeen(now);
    else if (!NameNotSeen(now, &nameFade)) return; // the tracking reset: no strip
    DrawLogoStrip(now, nameFade);
}
