// A timeline played on the substitute game, moment by moment: which moments are simulated, and
// what the player and the game do at each of them. The preview and the studio play it alike, so a
// frame of the one is the frame of the other.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "preview/preview_settings.h"
#include "preview/timeline.h"

// Where a run ends: the later of the timeline's end and the last frame rendered.
uint32_t StoryEnd(const Timeline& timeline, const std::vector<uint32_t>& frameTimes);

// The moments a run simulates: a game frame every 1000/fps ms up to the end (or the last event,
// when events follow the end), every event and the lift of every tap's finger, every rendered
// frame, every GIF frame (gifStepMs apart, up to the end) and the extra moments. The plug-in's
// state depends on when frames run, so the same plan gives the same pictures.
struct StoryPlan {
    std::vector<uint32_t> moments;
    std::vector<uint32_t> gifTimes;
};
StoryPlan PlanStory(const Timeline& timeline, uint32_t end, const std::vector<uint32_t>& frameTimes,
                    const std::vector<uint32_t>& extraMoments, int fps, int gifStepMs);

// The moments a still at game time ms simulates: those of the preview's --frames MS at its
// default rates (frame grid, events, GIF ticks), up to ms. The studio's still and the installed
// plug-in's still (dialglyphs-run-installed --still) play these, so each is the preview's frame.
std::vector<uint32_t> StillMoments(const Timeline& timeline, uint32_t ms);

// Plays the timeline's events on the substitute game. Each moment (SimPlayMoment): BeforeFrame(now),
// the game's frame, AfterFrame(now). Events due by now happen in BeforeFrame, fingers
// lifting first; what they did is told through say once the frame has run. Events of no line
// (the station tour's) are played but not told.
class StoryPlayer {
public:
    typedef std::function<void(uint32_t time, const std::string& text)> Narrator;
    StoryPlayer(const Timeline& timeline, const TapPoints& points, Narrator say);
    StoryPlayer(const StoryPlayer&) = delete; // taps point into its own copy of the timeline
    StoryPlayer& operator=(const StoryPlayer&) = delete;

    void BeforeFrame(uint32_t now);
    void AfterFrame(uint32_t now);

    // The event that happened last ("start" before any) and its time.
    const std::string& LastEvent() const { return lastEvent_; }
    uint32_t LastEventTime() const { return lastEventTime_; }

private:
    // A tap in progress: its finger is down until upAt.
    struct Tap {
        const TimelineEvent* event;
        uint32_t upAt;
        int x, y;
        int pointer; // as the system numbers fingers: the lowest id no finger down holds
        bool downReachedGame;
        bool lifted;
        int stationBefore;
    };

    const Timeline timeline_;
    TapPoints points_;
    Narrator say_;
    size_t nextEvent_ = 0;
    std::vector<Tap> taps_;
    std::string lastEvent_ = "start";
    uint32_t lastEventTime_ = 0;
    const TimelineEvent* button_ = nullptr;
    int stationBeforeButton_ = 0;
};

// "0 head (HEAD RADIO)": a station row as the narration names it.
std::string StoryStationName(int row);
