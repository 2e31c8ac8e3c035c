// A fixed sequence of frames, touch events, station-button questions and start-up steps of the
// built plug-in in the substitute game, for bench/count-instructions to run under
// valgrind --tool=callgrind --collect-atstart=no. Each case collects only while it runs and is
// then dumped under the name "LIBRARY|CONFIGURATION|CASE|UNITS" (LIBRARY: plugin, plain for the
// plain implementation of bench/plain/, android for the plug-in linked for Android where an ARM
// build has it; UNITS: the frames, events or calls it made), so that its instructions per unit
// can be read from its own profile.
//
// The plug-in reads its settings once, at load: every configuration of each library runs in a
// child process of its own, which valgrind follows (one profile file per process).
//
// With --markers (for an emulator's execution trace instead of callgrind) each child also
// writes to stderr the address range of the loaded library's code, "code START END", and each
// case "begin LIBRARY|CONFIGURATION|CASE|UNITS" before it runs and "end" after.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <valgrind/callgrind.h>

#include "bench/scene.h"
#include "display/station_table.h"
#include "game/sim_game.h"

namespace {

const char* libraryName = "";
const char* configurationName = "";
bool markers = false;

template <typename Body>
void Measure(const char* name, int units, Body body) {
    char dumpName[256];
    snprintf(dumpName, sizeof(dumpName), "%s|%s|%s|%d", libraryName, configurationName, name, units);
    if (markers) fprintf(stderr, "begin %s\n", dumpName);
    CALLGRIND_TOGGLE_COLLECT;
    body();
    CALLGRIND_TOGGLE_COLLECT;
    if (markers) fprintf(stderr, "end\n");
    CALLGRIND_DUMP_STATS_AT(dumpName);
}

void FramesEvery(int count, uint32_t milliseconds) {
    for (int i = 0; i < count; ++i) {
        Advance(milliseconds);
        Frame();
    }
}

void AtRest() {
    GoToRest();
    Measure("frame at rest", 100, [] { FramesEvery(100, 10); }); // 1 to 2 s into the show
}

// A one-step slide forward: the frame of the change, then the slide's frames 16 to 240 ms in.
void Slide(bool countTheChange) {
    GoToRest();
    SimGameSetStation(1);
    Advance(16);
    if (countTheChange) Measure("frame with a station change", 1, [] { Frame(); });
    else Frame();
    Measure("frame mid-slide", 15, [] { FramesEvery(15, 16); });
}

// Every case of the default configuration.
void AllCases() {
    AtRest();
    Slide(true);

    GoToRest();
    PrintName(false);
    Advance(300);
    // 310 to 790 ms after the last print: nameFade from 0.98 down to 0.02.
    Measure("frame while the name fades", 49, [] { FramesEvery(49, 10); });
    Advance(20);
    Measure("frame that resets", 1, [] { Frame(); });
    Measure("frame with no station", 100, [] { FramesEvery(100, 10); });

    GoToRest();
    Measure("touch event on the centre logo", 100, [] {
        for (int i = 0; i < 50; ++i) Tap(kCentre);
    });
    Measure("touch event on the strip's sides", 100, [] {
        for (int i = 0; i < 25; ++i) {
            Tap(kLeftOfCentre);
            Tap(kRightOfCentre);
        }
    });
    Measure("touch event off the strip", 100, [] {
        for (int i = 0; i < 50; ++i) Tap(kOffStrip);
    });

    DrainQueuedSteps();
    for (int i = 0; i < 100; ++i) Tap(kRightOfCentre);
    Measure("station-button question, steps queued", 100, [] {
        for (int i = 0; i < 100; ++i) AskStationButton();
    });
    Measure("station-button question, none queued", 100, [] {
        for (int i = 0; i < 100; ++i) AskStationButton();
    });

    if (CanRunPluginInternals()) {
        Measure("LoadSettings, default file", 1, [] { RunLoadSettings(); });
        Measure("logo load, ready-made images", 1, [] { RunLogoLoad(); });
    } else {
        fprintf(stderr, "the plug-in has no symbol table (linked stripped?): no start-up cases\n");
    }
}

// The cases whose cost depends on Side.
void SideCases() {
    AtRest();
    Slide(false);
}

int RunChild(const char* library, const char* name, const char* settings, bool mp3, void (*cases)()) {
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        libraryName = library == kPlainLibrary ? "plain" : library == kAndroidLibrary ? "android" : "plugin";
        configurationName = name;
        if (!StartPlugin(settings, mp3, library)) exit(1);
        uintptr_t start, end;
        if (markers && PluginCodeRange(&start, &end))
            fprintf(stderr, "code %#llx %#llx\n", (unsigned long long)start, (unsigned long long)end);
        cases();
        exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "configuration %s of %s failed\n", name, library);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    markers = argc > 1 && strcmp(argv[1], "--markers") == 0;
    if (!RUNNING_ON_VALGRIND && !markers)
        fprintf(stderr, "not under valgrind: nothing is counted (bench/count-instructions runs this under callgrind)\n");
    int failures = 0;
    const char* const libraries[] = {kPluginLibrary, kPlainLibrary, kAndroidLibrary};
    for (const char* library : libraries) {
        if (!*library) continue;
        // The default configuration, read back from the plug-in's own default file.
        failures += RunChild(library, "defaults", nullptr, false, AllCases);
        static const char* const sides[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "100", "2147483647"};
        for (int ring = kStationCount - 1; ring <= kStationCount; ++ring) {
            bool mp3 = ring == kStationCount; // the ring holds MP3 too
            for (const char* side : sides) {
                char name[64], settings[64];
                snprintf(name, sizeof(name), "Side=%s ring=%d", side, ring);
                snprintf(settings, sizeof(settings), "Side=%s\n", side);
                failures += RunChild(library, name, settings, mp3, SideCases);
            }
        }
    }
    return failures ? 1 : 0;
}
