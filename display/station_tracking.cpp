// The station is recognised by the address of the text the game prints: CText::Get hands out
// one pointer per key, and the station-name routine prints it as it is.
#include "display/station_tracking.h"

#include "display/show_timing.h"
#include "display/strip_layout.h" // the ring
#include "settings/settings.h"
#include "startup/debug_log.h"
#include "startup/game_symbols.h"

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

bool RingHasMp3(int32_t station) {
    if (station == kStationMp3) return true;
    return IsMP3RadioChannelAvailable && SampleManager && IsMP3RadioChannelAvailable(SampleManager);
}

void HookedPrintString(float x, float y, unsigned short* text) {
    if (inNameDisplay) {
        nameCaptured = true;
        capturedText = text;
        if (HideText) return;
    }
    gamePrintString(x, y, text);
}

// A change while the strip is showing slides from where the strip stands now; a change after
// the show time ran out (or the first station) starts the show afresh.
static void ChangeStation(uint32_t now, int32_t newStation) {
    DebugLog("station %d", (int)newStation);
    if (currentStation < 0 || (Time >= 1 && (int32_t)(now - shownSince) >= Time)) {
        slideOffset = 0.0f;
        shownSince = now;
        return;
    }
    int32_t ring[kStationCount];
    int count = BuildStationRing(RingHasMp3(newStation), ring);
    int oldPosition = RingPosition(ring, count, currentStation);
    int newPosition = RingPosition(ring, count, newStation);
    int difference = newPosition - oldPosition;
    int half = HALF_RING(count);
    int steps = difference < -half ? difference + count : difference > half ? difference - count : difference;

    float remaining = 0.0f;
    if (Slide > 0) {
        float fraction = (float)(now - slideStart) / (float)Slide;
        remaining = 1.0f - (fraction < 1.0f ? fraction : 1.0f);
    }
    // The strip eases by the square of the remaining fraction: that much of the old slide is
    // still to travel.
    slideOffset = (float)steps + remaining * (remaining * slideOffset);
    slideStart = now;
    int32_t shownFor = (int32_t)(now - shownSince);
    shownSince = now - (uint32_t)(shownFor < FadeIn ? shownFor : FadeIn);
}

void NameSeen(uint32_t now) {
    Store(nameActive, true);
    nameSeenAt = now;
    if (capturedText == lastText) return;
    lastText = capturedText; // a text that is no station name is looked up only once
    int32_t newStation = -1;
    for (int32_t row = 0; row < kStationCount; ++row) {
        if (CTextGet(TheText, StationTable[row].key) == capturedText) {
            newStation = row;
            break;
        }
    }
    if (newStation < 0 || newStation == currentStation) return;
    ChangeStation(now, newStation);
    currentStation = newStation;
}

bool NameNotSeen(uint32_t now, float* nameFade) {
    uint32_t unseenFor = now - nameSeenAt;
    if (currentStation < 0 || unseenFor <= kNameGraceMs) {
        Store(nameActive, currentStation >= 0); // a station, still within the grace
        return true;
    }
    Store(nameActive, false);
    int32_t fadingFor = (int32_t)(unseenFor - kNameGraceMs);
    if (FadeOut < 1 || fadingFor >= FadeOut) {
        Store(stripShown, false);
        lastText = nullptr;
        currentStation = -1;
        return false;
    }
    *nameFade = 1.0f - (float)fadingFor / (float)FadeOut;
    return true;
}
