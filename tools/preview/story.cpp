/*
 * Works out the moments to simulate, then plays a timeline's events into the simulated game as
 * those moments pass. For each moment the caller runs BeforeFrame, the frame itself and
 * AfterFrame, with time never going back. BeforeFrame sends the input and notes the state before
 * it; AfterFrame compares that with the state the frame left and tells the outcome. Pending taps
 * and the pressed button carry over between the two as pointers into the timeline's events, which
 * must therefore stay in place.
 */
#include "preview/story.h"

#include <algorithm>

#include "game/sim_game.h"
#include "preview/options.h"
#include "render/text.h"

uint32_t StoryEnd(const Timeline& timeline, const std::vector<uint32_t>& frameTimes) {
    uint32_t end = timeline.end;
    for (uint32_t time : frameTimes) end = std::max(end, time);
    return end;
}

StoryPlan PlanStory(const Timeline& timeline, uint32_t end, const std::vector<uint32_t>& frameTimes,
                    const std::vector<uint32_t>& extraMoments, int fps, int gifStepMs) {
    StoryPlan plan;
    // Events may lie past the end, as the station tour's do, so the frame grid runs on to the last
    // one. This takes the events to be in time order, as BeforeFrame does too.
    uint32_t last = timeline.events.empty() ? end : std::max(end, timeline.events.back().time);
    for (uint64_t k = 0;; ++k) {
        // Each time is computed from k rather than by adding a rounded step, so no error builds
        // up: 60 fps gives 0, 16, 33, 50. fps must be above zero.
        uint64_t t = k * 1000 / (uint64_t)fps;
        if (t > last) break;
        plan.moments.push_back((uint32_t)t);
    }
    for (const TimelineEvent& event : timeline.events) {
        plan.moments.push_back(event.time);
        // The lift gets a moment of its own, so even a tap at the very end of the grid is released
        // and told.
        if (event.kind == EventKind::kTap) plan.moments.push_back(event.time + kTapHoldMs);
    }
    // Stops at end, not last, which keeps the tour out of the GIF. A step of zero would never
    // finish.
    for (uint32_t t = 0; t <= end; t += (uint32_t)gifStepMs) plan.gifTimes.push_back(t);
    plan.moments.insert(plan.moments.end(), frameTimes.begin(), frameTimes.end());
    plan.moments.insert(plan.moments.end(), extraMoments.begin(), extraMoments.end());
    plan.moments.insert(plan.moments.end(), plan.gifTimes.begin(), plan.gifTimes.end());
    std::sort(plan.moments.begin(), plan.moments.end());
    // A time wanted for several reasons is simulated once; unique drops only neighbours, hence the
    // sort before it.
    plan.moments.erase(std::unique(plan.moments.begin(), plan.moments.end()), plan.moments.end());
    return plan;
}

std::vector<uint32_t> StillMoments(const Timeline& timeline, uint32_t ms) {
    const Options defaults;
    const std::vector<uint32_t> frames = {ms};
    std::vector<uint32_t> moments =
        PlanStory(timeline, StoryEnd(timeline, frames), frames, {}, defaults.fps, defaults.gifStepMs).moments;
    // ms is itself among the moments, as a requested frame, so upper_bound keeps it as the last
    // one.
    moments.erase(std::upper_bound(moments.begin(), moments.end(), ms), moments.end());
    return moments;
}

std::string StoryStationName(int row) {
    return std::to_string(row) + " " + StationTable[row].stem + " (" + GameTextToAscii(SimGameStationText(row)) + ")";
}

StoryPlayer::StoryPlayer(const Timeline& timeline, const TapPoints& points, Narrator say)
    : timeline_(timeline), points_(points), say_(say) {}

void StoryPlayer::BeforeFrame(uint32_t now) {
    // Fingers lift first, then what happens now.
    for (Tap& tap : taps_) {
        if (tap.lifted || tap.upAt > now) continue;
        // Taken just before the lift, so that AfterFrame can tell whether the station changed from
        // here on.
        tap.stationBefore = SimGameStation();
        SimGameTouch(kTouchUp, tap.pointer, tap.x, tap.y);
        tap.lifted = true;
    }
    for (; nextEvent_ < timeline_.events.size() && timeline_.events[nextEvent_].time <= now; ++nextEvent_) {
        const TimelineEvent& event = timeline_.events[nextEvent_];
        const bool told = event.line > 0; // the tour's own events are not told
        auto say = [&](const std::string& text) {
            if (told) say_(event.time, event.words + ": " + text);
        };
        if (told) {
            lastEvent_ = event.words;
            lastEventTime_ = event.time;
        }
        switch (event.kind) {
        case EventKind::kStation:
            SimGameSetStation(event.value);
            say("the radio plays " + StoryStationName(event.value));
            break;
        case EventKind::kNameOn:
            SimGameSetNameMode(kSimNameStation);
            say("the game shows the station's name each frame");
            break;
        case EventKind::kNameOff:
            SimGameSetNameMode(kSimNameSilent);
            say("the game stops showing the name");
            break;
        case EventKind::kMp3On:
        case EventKind::kMp3Off:
            SimGameSetMp3Available(event.kind == EventKind::kMp3On);
            say(std::string("the game reports the MP3 station as ") +
                (event.kind == EventKind::kMp3On ? "available" : "unavailable"));
            break;
        case EventKind::kButton:
            SimGameSetOwnButtonPressed(true);
            button_ = &event;
            stationBeforeButton_ = SimGameStation();
            break;
        case EventKind::kTap: {
            TapSide side = (TapSide)event.value;
            int x = side == TapSide::kLeft ? points_.leftX : side == TapSide::kRight ? points_.rightX : points_.centreX;
            // Takes the lowest number that no tap in the list holds. A tap lifted earlier in this
            // call stays listed until AfterFrame, so if it held 0 the new finger gets 1.
            int pointer = 0;
            while (std::any_of(taps_.begin(), taps_.end(), [&](const Tap& t) { return t.pointer == pointer; })) ++pointer;
            int before = SimGameTouchCount();
            SimGameTouch(kTouchDown, pointer, x, points_.y);
            // A touch count that grew during the call above means the touch reached the game
            // instead of being taken by the plug-in.
            taps_.push_back({&event, event.time + kTapHoldMs, x, points_.y, pointer, SimGameTouchCount() > before, false, 0});
            break;
        }
        case EventKind::kEnd:
            break;
        }
    }
}

void StoryPlayer::AfterFrame(uint32_t now) {
    if (button_) {
        // The button is held for exactly one frame: pressed in BeforeFrame, released here.
        SimGameSetOwnButtonPressed(false);
        int after = SimGameStation();
        say_(now, button_->words + ": the player presses the game's station button; " +
                      (after != stationBeforeButton_ ? "the game steps the radio to " + StoryStationName(after)
                                                     : "the radio stays on " + StoryStationName(after)));
        button_ = nullptr;
    }
    for (auto tap = taps_.begin(); tap != taps_.end();) {
        if (!tap->lifted) {
            ++tap;
            continue;
        }
        std::string text = tap->event->words + " at (" + std::to_string(tap->x) + ", " + std::to_string(tap->y) + "): ";
        int after = SimGameStation();
        if (tap->downReachedGame) text += "the touch went on to the game; the plug-in did not take it";
        else if (after != tap->stationBefore) text += "taken by the plug-in; the game steps the radio to " + StoryStationName(after);
        else text += "taken by the plug-in; the radio stays on " + StoryStationName(after);
        // Told under the time of the touch-down, though the outcome is known only after the lift,
        // so this line can follow lines with later times.
        say_(tap->event->time, text);
        tap = taps_.erase(tap);
    }
}
