/*
 * Parses timeline text and lists of frame times, and can append a tour of the stations to a
 * timeline. Both parsers fill a local result and hand it over only on success, so bad input leaves
 * the caller's output untouched and sets one error message. Playback walks the events by index and
 * relies on times that never fall: the parser refuses a step back, and the tour adds its events in
 * rising order from just after the time it is given.
 */
#include "preview/timeline.h"

#include <algorithm>
#include <sstream>

#include "display/show_timing.h"
#include "display/strip_layout.h"
#include "preview/files.h"

// Written in the grammar ParseTimeline reads. The literals join into one string, so each needs its
// \n, or the next line would run into it.
const char kDefaultTimeline[] =
    "# The player gets into a car tuned to Head Radio; the game shows the station's name and\n"
    "# the strip fades in.\n"
    "0     station 0\n"
    "0     name on\n"
    "# A tap right of the centre logo: one station forward, the strip slides.\n"
    "1200  tap right\n"
    "# A tap left of it: one station back.\n"
    "2400  tap left\n"
    "# No more taps: the strip's show time runs out and it fades away; the name stays.\n"
    "# A tap on the centre logo's place brings the strip back.\n"
    "6000  tap centre\n"
    "# The player gets out: the name goes and the strip fades with it.\n"
    "7600  name off\n"
    "8600  end\n";

// No spaces after the commas: ParseFrameList accepts digits only within an item.
const char kDefaultFrames[] = "60,100,600,1300,1375,1600,2500,3000,5000,5200,5600,6100,6400,8000,8200,8500";

namespace {

// Nine digits reach at most 999999999, which fits in 32 bits, so the sum can't wrap before it
// meets the limit. Signs, spaces and fractions are refused, and *time is written only on success.
bool ParseTime(const std::string& word, uint32_t* time) {
    if (word.empty() || word.size() > 9) return false;
    uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (uint32_t)(c - '0');
    }
    if (value > kLongestTimeMs) return false;
    *time = value;
    return true;
}

// Takes a file stem or the row's plain decimal form: "0" matches row 0, "00" matches nothing and
// gives -1.
int StationRowNamed(const std::string& word) {
    for (int row = 0; row < kStationCount; ++row)
        if (word == StationTable[row].stem || word == std::to_string(row)) return row;
    return -1;
}

// Joins words from index from up to, but not including, to; a range past the end gives an empty
// string.
std::string Join(const std::vector<std::string>& words, size_t from, size_t to = std::string::npos) {
    std::string joined;
    for (size_t i = from; i < words.size() && i < to; ++i) joined += (joined.empty() ? "" : " ") + words[i];
    return joined;
}

} // namespace

// A line is a time, a word and, for some words, one argument. The first bad line stops the parse.
// Blank and comment lines are skipped but still counted, so the number in a message is the line's
// place in the text.
bool ParseTimeline(const std::string& text, const std::string& source, Timeline* timeline, std::string* error) {
    Timeline parsed;
    uint32_t previous = 0;
    bool ended = false;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string where = source + ":" + std::to_string(number) + ": ";
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        if (words.empty()) continue;
        if (ended) {
            *error = where + "nothing may follow the end line";
            return false;
        }
        TimelineEvent event;
        event.line = number;
        if (!ParseTime(words[0], &event.time)) {
            *error = where + "'" + words[0] + "' is not a time in whole milliseconds (0 to " +
                     std::to_string(kLongestTimeMs) + ")";
            return false;
        }
        // Equal times are allowed and keep their written order, as with "station 0" and "name on"
        // both at 0.
        if (event.time < previous) {
            *error = where + "time " + words[0] + " is before the line above's " + std::to_string(previous);
            return false;
        }
        if (words.size() < 2) {
            *error = where + "a time needs an event after it (station, name, tap, button, mp3 or end)";
            return false;
        }
        const std::string& word = words[1];
        // A missing argument becomes an empty string and fails in its word's own branch: "tap"
        // alone is told it needs left, centre or right.
        std::string argument = words.size() > 2 ? words[2] : "";
        // Counts the time as well: three words for "1200 tap right", two for "8600 end".
        size_t expected = 3;
        if (word == "station") {
            event.kind = EventKind::kStation;
            event.value = StationRowNamed(argument);
            if (event.value < 0) {
                *error = where + "'station' needs a row 0 to " + std::to_string(kStationCount - 1) +
                         " or a file stem (" + StationTable[0].stem + " ... " + StationTable[kStationCount - 1].stem +
                         "), not '" + argument + "'";
                return false;
            }
        } else if (word == "name" || word == "mp3") {
            if (argument != "on" && argument != "off") {
                *error = where + "'" + word + "' needs on or off, not '" + argument + "'";
                return false;
            }
            bool on = argument == "on";
            event.kind = word == "name" ? (on ? EventKind::kNameOn : EventKind::kNameOff)
                                        : (on ? EventKind::kMp3On : EventKind::kMp3Off);
        } else if (word == "tap") {
            event.kind = EventKind::kTap;
            if (argument == "left") event.value = (int)TapSide::kLeft;
            else if (argument == "centre" || argument == "center") event.value = (int)TapSide::kCentre;
            else if (argument == "right") event.value = (int)TapSide::kRight;
            else {
                *error = where + "'tap' needs left, centre or right, not '" + argument + "'";
                return false;
            }
        } else if (word == "button" || word == "end") {
            event.kind = word == "button" ? EventKind::kButton : EventKind::kEnd;
            expected = 2;
        } else {
            *error = where + "unknown word '" + word + "' (expected station, name, tap, button, mp3 or end)";
            return false;
        }
        // For "0 name on now" the message reads: unexpected 'now' after 'name on'.
        if (words.size() > expected) {
            *error = where + "unexpected '" + Join(words, expected) + "' after '" + Join(words, 1, expected) + "'";
            return false;
        }
        event.words = Join(words, 1);
        previous = event.time;
        // The end line only sets the end and is not stored as an event, so a text holding nothing
        // else is refused below for having no events.
        if (event.kind == EventKind::kEnd) {
            ended = true;
            parsed.end = event.time;
            continue;
        }
        // Without an end line the run ends at the latest event or finger lift. The maximum matters
        // when a short event follows a tap before its finger is up.
        parsed.end = std::max(parsed.end, event.time + (event.kind == EventKind::kTap ? kTapHoldMs : 0));
        parsed.events.push_back(event);
    }
    if (parsed.events.empty()) {
        *error = source + ": no events";
        return false;
    }
    // Only an explicit end line can fail here, since the end otherwise already covers each lift. A
    // lift exactly at the end is accepted.
    for (const TimelineEvent& event : parsed.events) {
        if (event.kind == EventKind::kTap && event.time + kTapHoldMs > parsed.end) {
            *error = source + ":" + std::to_string(event.line) + ": the tap's finger lifts at " +
                     std::to_string(event.time + kTapHoldMs) + " ms, after the end";
            return false;
        }
    }
    *timeline = parsed;
    return true;
}

bool ReadTimelineFile(const std::string& path, Timeline* timeline, std::string* error) {
    std::string text;
    return ReadWholeFile(path, &text, error) && ParseTimeline(text, path, timeline, error);
}

bool ParseFrameList(const std::string& list, std::vector<uint32_t>* times, std::string* error) {
    std::vector<uint32_t> parsed;
    size_t start = 0;
    // The <= lets an empty last item be seen: "60,100," fails on its third item, and an empty list
    // fails on its first.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        uint32_t time = 0;
        if (!ParseTime(item, &time)) {
            *error = "--frames: '" + item + "' is not a time in whole milliseconds (0 to " +
                     std::to_string(kLongestTimeMs) + ")";
            return false;
        }
        parsed.push_back(time);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Order and repeats in the list don't matter: "600,60,600" gives 60, 600.
    std::sort(parsed.begin(), parsed.end());
    parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
    *times = parsed;
    return true;
}

// Shows each station of the ring from a hidden strip and adds to stops when its picture is due.
// after must not lie before the last event, or the times would fall. timeline->end stays as it
// was; PlanStory covers the tour through the last event's time.
void AppendStationTour(Timeline* timeline, uint32_t after, int32_t showTime, int32_t fadeIn, int32_t fadeOut,
                       std::vector<TourStop>* stops) {
    auto add = [&](uint32_t time, EventKind kind, int value, const std::string& words) {
        TimelineEvent event;
        event.time = time;
        event.kind = kind;
        event.value = value;
        event.words = words;
        timeline->events.push_back(event);
    };
    // The plug-in resets once the name has gone for its grace and FadeOut; a minute at most is
    // waited.
    const int32_t in = std::min(std::max(fadeIn, 0), 60000);
    const uint32_t out = (uint32_t)std::min(std::max(fadeOut, 0), 60000);
    // The 50 ms more put the next "name on" past the grace and the fade-out, not on their edge.
    const uint32_t gap = kNameGraceMs + out + 50;
    // The first moment of the strongest fade: the fade-in's end, or where the fade-in and the
    // fade-out of a short show time cross. The fade only rises during the fade-in, so the
    // strongest moment lies within it.
    uint32_t peak = 0;
    // Starting from the fade at 0 and replacing it only when strictly stronger keeps the first of
    // equal peaks. With a fade-in of zero or less the loop doesn't run and peak stays 0.
    float strongest = ShowFade(0, showTime, fadeIn, fadeOut);
    // A show time of 1 or more also bounds the search: a fade-in of 500 with a show time of 300 is
    // tried up to 299.
    for (int32_t w = 1; w <= in && (showTime < 1 || w < showTime); ++w) {
        float fade = ShowFade(w, showTime, fadeIn, fadeOut);
        if (fade > strongest) {
            strongest = fade;
            peak = (uint32_t)w;
        }
    }
    uint32_t at = after + 1;
    add(at, EventKind::kNameOff, 0, "name off");
    add(at, EventKind::kMp3On, 0, "mp3 on");
    int32_t ring[kStationCount];
    int count = BuildStationRing(true, ring);
    for (int i = 0; i < count; ++i) {
        int row = ring[i];
        // With a gap of 1000 and a peak of 200, a name gone at 8601 gives the station at 9601, its
        // picture at 9801 and "name off" at 9802; the next station then comes at 10802.
        at += gap;
        // Added before "name on" at the same time, so the station is already set when the name
        // appears.
        add(at, EventKind::kStation, row, "station " + std::string(StationTable[row].stem));
        add(at, EventKind::kNameOn, 0, "name on");
        stops->push_back({at + peak, row});
        // One millisecond past the picture, so the name is still on in the frame being drawn.
        at += peak + 1;
        add(at, EventKind::kNameOff, 0, "name off");
    }
}
