// Time per frame, per touch event, per station-button question and at start-up, of the built
// plug-in in the substitute game. The plug-in reads its settings once, at load, so every
// configuration runs in a process of its own: this program forks one child per configuration
// (or runs just the one named by --config=NAME), and each child loads the plug-in and runs that
// configuration's benchmarks. Google Benchmark's own flags (--benchmark_filter=...) apply.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/scene.h"
#include "game/sim_game.h"

namespace {

struct Configuration {
    const char* name;
    const char* settings; // the settings file; null for the plug-in's own default file
    bool mp3;             // MP3 channel available: a ring of eleven stations
    bool everything;      // all benchmarks, not only the frame at rest
};

const Configuration kConfigurations[] = {
    {"side2", nullptr, false, true},
    {"side0", "Side=0\n", false, false},
    {"side5", "Side=5\n", false, false},
    {"side5-ring11", "Side=5\n", true, false},
};

// ---- Frames -------------------------------------------------------------------------------------
// The clock stands still, so every iteration is the same frame of the state.

template <void (*GoToState)()>
void FrameIn(benchmark::State& state) {
    GoToState();
    for (auto _ : state) Frame();
    state.counters["draws"] = SimGameDrawCount();
}

// ---- Touch events ------------------------------------------------------------------------------------
// One event per iteration, downs and ups taking turns.

void TouchOnCentre(benchmark::State& state) {
    GoToRest();
    unsigned n = 0;
    for (auto _ : state) Touch((n++ & 1) ? kTouchUp : kTouchDown, 0, kCentre); // each up: a show request
    if (n & 1) Touch(kTouchUp, 0, kCentre);
}

void TouchOnSides(benchmark::State& state) {
    GoToRest();
    static const ScenePoint where[4] = {kLeftOfCentre, kLeftOfCentre, kRightOfCentre, kRightOfCentre};
    unsigned n = 0;
    for (auto _ : state) { // a step back, then one forward: the queue stays short
        Touch((n & 1) ? kTouchUp : kTouchDown, 0, where[n & 3]);
        ++n;
    }
    while (n & 3) {
        Touch((n & 1) ? kTouchUp : kTouchDown, 0, where[n & 3]);
        ++n;
    }
    DrainQueuedSteps();
}

void TouchOffStrip(benchmark::State& state) {
    GoToRest();
    unsigned n = 0;
    for (auto _ : state) {
        Touch((n & 1) ? kTouchUp : kTouchDown, 0, kOffStrip); // the game's routine gets it
        if ((++n & 4095) == 0) SimGameClearRecords();         // its record stays short
    }
    SimGameClearRecords();
}

// ---- Station-button questions ---------------------------------------------------------------------

void StationButtonQueued(benchmark::State& state) {
    GoToRest();
    int queued = 0;
    for (auto _ : state) {
        if (queued == 0) {
            state.PauseTiming();
            for (int i = 0; i < 1000000; ++i) Tap(kRightOfCentre);
            queued = 1000000;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(AskStationButton()); // hands one step to the game
        --queued;
    }
    DrainQueuedSteps();
}

void StationButtonNotQueued(benchmark::State& state) {
    GoToRest();
    for (auto _ : state) benchmark::DoNotOptimize(AskStationButton()); // the game's routine answers
}

// ---- Start-up -----------------------------------------------------------------------------------------

void LoadSettingsDefaultFile(benchmark::State& state) {
    for (auto _ : state) RunLoadSettings();
}

void LogoLoadReadyMadeImages(benchmark::State& state) {
    for (auto _ : state) RunLogoLoad();
}

void Register(const Configuration& c, const char* name, void (*function)(benchmark::State&)) {
    char full[128];
    snprintf(full, sizeof(full), "%s/%s", c.name, name);
    benchmark::RegisterBenchmark(full, function);
}

int RunConfiguration(const Configuration& c) {
    if (!StartPlugin(c.settings, c.mp3)) return 1;
    Register(c, "Frame/AtRest", FrameIn<GoToRest>);
    if (c.everything) {
        Register(c, "Frame/MidSlide", FrameIn<GoToMidSlide>);
        Register(c, "Frame/NameFading", FrameIn<GoToNameFading>);
        Register(c, "Frame/NoStation", FrameIn<GoToNoStation>);
        Register(c, "Touch/OnCentre", TouchOnCentre);
        Register(c, "Touch/OnSides", TouchOnSides);
        Register(c, "Touch/OffStrip", TouchOffStrip);
        Register(c, "StationButton/Queued", StationButtonQueued);
        Register(c, "StationButton/NotQueued", StationButtonNotQueued);
        if (CanRunPluginInternals()) {
            Register(c, "StartUp/LoadSettings/DefaultFile", LoadSettingsDefaultFile);
            Register(c, "StartUp/LogoLoad/ReadyMadeImages", LogoLoadReadyMadeImages);
        } else {
            fprintf(stderr, "%s: the plug-in has no symbol table (linked stripped?): no start-up benchmarks\n",
                    c.name);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* only = nullptr;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "--config=", 9) == 0) only = argv[i] + 9;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    int failures = 0;
    bool matched = false;
    for (const Configuration& c : kConfigurations) {
        if (only && strcmp(only, c.name) != 0) continue;
        matched = true;
        if (only) return RunConfiguration(c);
        fflush(stdout);
        fflush(stderr);
        pid_t child = fork();
        if (child < 0) {
            perror("fork");
            return 1;
        }
        if (child == 0) {
            exit(RunConfiguration(c)); // exit, not _exit: the child's directory tree is removed
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "configuration %s failed\n", c.name);
            ++failures;
        }
    }
    if (!matched) {
        fprintf(stderr, "no configuration %s; there are:", only);
        for (const Configuration& c : kConfigurations) fprintf(stderr, " %s", c.name);
        fprintf(stderr, "\n");
        return 1;
    }
    return failures ? 1 : 0;
}
