// The preview's timeline: what the player and the game do, when. A small text format, one event
// a line:
//
//     # a comment, from '#' to the end of the line
//     0     station 0        the radio plays a row of the station table, or a file stem
//     0     name on          the game starts showing the station's name (the player got in)
//     1200  tap right        a finger taps the strip: left, centre or right
//     4000  button           the player presses the game's own station button
//     5000  mp3 on           the game reports the MP3 station as available (or off)
//     7600  name off         the game stops showing the name (the player got out)
//     8600  end              the run ends here
//
// Times are whole milliseconds of game time, never decreasing from one line to the next.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "display/station_table.h" // the stations, by row

enum class EventKind { kStation, kNameOn, kNameOff, kTap, kButton, kMp3On, kMp3Off, kEnd };
enum class TapSide { kLeft, kCentre, kRight };

struct TimelineEvent {
    uint32_t time = 0;
    EventKind kind = EventKind::kEnd;
    int value = 0;     // the station's row, or the TapSide
    int line = 0;      // where it stands in its file
    std::string words; // the event as written, without the time: "tap right"
};

struct Timeline {
    std::vector<TimelineEvent> events;
    uint32_t end = 0; // the last moment of the run: the end line, or the last event
};

// How long a tap's finger stays down: the pointer goes down at the event's time and up this much
// later.
const uint32_t kTapHoldMs = 50;
// Times beyond this are refused: an hour of game time.
const uint32_t kLongestTimeMs = 3600000;

// Parses timeline text; source names it in messages ("FILE:LINE: ..."). On failure returns false
// with one message in error.
bool ParseTimeline(const std::string& text, const std::string& source, Timeline* timeline, std::string* error);
bool ReadTimelineFile(const std::string& path, Timeline* timeline, std::string* error);

// A comma-separated list of times in ms, such as "60,100,600". Sorted, duplicates dropped.
bool ParseFrameList(const std::string& list, std::vector<uint32_t>* times, std::string* error);

// The timeline played when none is given, and the moments of it that are rendered.
extern const char kDefaultTimeline[];
extern const char kDefaultFrames[];

// The station tour, played after the story for the stations sheet: each of the eleven stations
// in the centre once, in the strip's order with the MP3 player available, each from a fresh
// start (the name gone long enough for the plug-in to reset) and caught where its fade-in is
// strongest for the given settings. Its events carry line 0 and come after the time given,
// which must not be before the timeline's last event; the timeline's end stays as it is.
struct TourStop {
    uint32_t time;
    int row;
};
void AppendStationTour(Timeline* timeline, uint32_t after, int32_t showTime, int32_t fadeIn, int32_t fadeOut,
                       std::vector<TourStop>* stops);
