// dialglyphs-run-installed: one start of the game with the plug-in installed, in the substitute
// loader and game. The plug-in is loaded from the given file with the given folders as the
// loader's configuration and files folders and the game's own folder as the working directory,
// exactly as a phone would start it; then the HUD is initialised (the logos load) and the game
// shows the name of its first station for a second. It prints what a player would want to know:
//
//   mod <id> <version>      the plug-in's identity record
//   hooks <n>               how many game routines it hooked (0: it draws nothing)
//   drawn <file> ...        the logo files of the textures drawn in the last frame
//
// Everything else (the settings file it reads or creates, its debug log) it leaves in the
// folders, for the caller to look at. With an empty configuration folder the plug-in writes its
// default settings file there, which is how the release package gets its copy.
//
// With --still MS it plays the preview's built-in story instead, exactly as the preview and the
// studio play it for a still, and writes the frame at game time MS as a PNG: the frame that the
// installed file itself draws, to be compared with the studio's still of the same settings and
// logos. The story starts as theirs does: the radio on row 0, no name shown, no MP3 station.
//
//   dialglyphs-run-installed --plugin FILE --config DIR --files DIR --game DIR
//                            [--still MS --out FILE.png [--screen WxH]]
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "game/sim_game.h"
#include "image/png_io.h"
#include "loader/sim_loader.h"
#include "session/session.h"
#include "preview/files.h"
#include "preview/options.h"
#include "preview/preview_settings.h"
#include "preview/story.h"
#include "preview/timeline.h"
#include "render/renderer.h"
#include "report/report.h"
#include "settings/settings.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: dialglyphs-run-installed --plugin FILE --config DIR --files DIR --game DIR\n"
                    "                                [--still MS --out FILE.png [--screen WxH]]\n");
    return 2;
}

int Fail(const std::string& message) {
    fprintf(stderr, "dialglyphs-run-installed: %s\n", message.c_str());
    return 1;
}

// The preview's story played to game time `ms` on the still's moments (they decide the
// plug-in's state), that one frame drawn over the backdrop. The taps land
// where the settings file in the configuration folder puts the strip.
bool DrawStill(const std::string& configDir, uint32_t ms, int width, int height, Image* frame, std::string* error) {
    std::string settingsBytes;
    if (!ReadWholeFile(configDir + "/" + SETTINGS_FILE_NAME, &settingsBytes, error)) return false;
    PreviewSettings settings;
    ParsePreviewSettings(settingsBytes, &settings);
    Timeline story;
    if (!ParseTimeline(kDefaultTimeline, "built-in timeline", &story, error)) return false;
    StoryPlayer player(story, TapPositions(settings, width, height), [](uint32_t, const std::string&) {});
    *frame = Image(width, height);
    for (uint32_t now : StillMoments(story, ms)) {
        SimPlayMoment(now, [&] {
            player.BeforeFrame(now);
            if (now == ms) {
                DrawBackdrop(*frame);
                AttachRenderer(frame);
            }
        }, [&] {
            AttachRenderer(nullptr);
            player.AfterFrame(now);
        });
    }
    return true;
}

// The identity record's text fields, as the loader reads them: id at byte 0, version at byte 96.
const char* RecordText(const void* record, size_t offset) { return (const char*)record + offset; }

} // namespace

int main(int argc, char** argv) {
    std::string plugin, config, files, game, still, out;
    int width = 1920, height = 1080;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (option == "--plugin") plugin = value;
        else if (option == "--config") config = value;
        else if (option == "--files") files = value;
        else if (option == "--game") game = value;
        else if (option == "--still") still = value;
        else if (option == "--out") out = value;
        else if (option == "--screen") {
            if (!ParseScreenSize(value, &width, &height, &error)) return Fail(error);
        } else return Usage();
    }
    if (plugin.empty() || config.empty() || files.empty() || game.empty() || still.empty() != out.empty()) return Usage();
    // The still's time, as the preview's --frames takes it: one time of its story.
    std::vector<uint32_t> stillTimes;
    if (!still.empty() && !ParseFrameList(still, &stillTimes, &error))
        return Fail(error.compare(0, 8, "--frames") == 0 ? "--still" + error.substr(8) : "--still: " + error);
    if (!still.empty() && stillTimes.size() != 1)
        return Fail("--still: '" + still + "' is not one time; give one, such as 1375");

    // The loader hands out absolute folders; the game's folder becomes the working directory.
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd))) {
        perror("dialglyphs-run-installed: getcwd");
        return 1;
    }
    auto absolute = [&](const std::string& path) { return path[0] == '/' ? path : std::string(cwd) + "/" + path; };
    plugin = absolute(plugin);
    config = absolute(config);
    if (!out.empty()) out = absolute(out);
    // A still is the preview's story, whose game shows no name and has no MP3 station at its start.
    SimScene scene;
    scene.width = width;
    scene.height = height;
    if (!stillTimes.empty()) scene.nameMode = kSimNameSilent;
    void* mod = SimStartPlugin({config, absolute(files), game}, &scene, plugin.c_str(), true, &error);
    if (!mod) return Fail(error);
    typedef void* (*GetModInfoFn)();
    const void* record = ((GetModInfoFn)dlsym(mod, "__GetModInfo"))();
    printf("mod %s %s\n", RecordText(record, 0), RecordText(record, 96));
    printf("hooks %d\n", SimLoaderCountCalls(kSimInstallHook));

    if (stillTimes.empty()) {
        for (uint32_t t = 0; t <= 1000; t += 50) {
            SimGameClearRecords();
            SimGameSetClock(t);
            SimGameDisplayRadioStationName();
        }
    } else {
        Image frame;
        if (!DrawStill(config, stillTimes[0], width, height, &frame, &error)) return Fail(error);
        if (!WritePngFile(out, frame, false, &error)) return Fail(error);
    }
    printf("drawn");
    for (int i = 0; i < SimGameDrawCount(); ++i) {
        const SimDraw& draw = SimGameDraws()[i];
        printf(" %s", draw.texture && draw.texture->raster ? draw.texture->raster->source : "?");
    }
    printf("\n");
    return 0;
}
