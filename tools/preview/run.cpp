#include "preview/run.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "game/sim_game.h"
#include "image/gif_writer.h"
#include "image/png_io.h"
#include "loader/sim_loader.h"
#include "preview/files.h"
#include "preview/outputs.h"
#include "preview/preview_settings.h"
#include "preview/story.h"
#include "preview/timeline.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

const char kSettingsName[] = "net.qx.dialglyphs.ini";

std::string Absolute(const std::string& path, const std::string& cwd) {
    return !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
}

// The throw-away directories: the loader's configuration and files directories and the game's
// working directory, from which the plug-in reads texdb/<Folder>/<stem>.png.
struct Sandbox {
    std::string root, config, files, game;
    ~Sandbox() {
        if (!root.empty()) RemoveTree(root);
    }
    bool Make(std::string* error) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dialglyphs-preview-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!mkdtemp(buffer.data())) {
            *error = pattern + ": cannot create a temporary directory: " + strerror(errno);
            return false;
        }
        root = buffer.data();
        config = root + "/config";
        files = root + "/files";
        game = root + "/game";
        if (!MakeDirectories(config) || !MakeDirectories(files) || !MakeDirectories(game)) {
            *error = root + ": cannot create its directories: " + strerror(errno);
            return false;
        }
        return true;
    }
};

std::string FrameName(uint32_t time) {
    char name[64];
    snprintf(name, sizeof(name), "frame-%06ums.png", time);
    return name;
}

void Say(uint32_t time, const std::string& text) {
    printf("%7u ms  %s\n", time, text.c_str());
    fflush(stdout);
}

} // namespace

int RunPreview(const Options& options, const char* defaultPlugin, const char* defaultLogos) {
    std::string error;
    auto fail = [&](const std::string& message) {
        fprintf(stderr, "dialglyphs-preview: %s\n", message.c_str());
        return 1;
    };
    char cwdBuffer[PATH_MAX];
    if (!getcwd(cwdBuffer, sizeof(cwdBuffer))) return fail(std::string("cannot tell the working directory: ") + strerror(errno));
    std::string cwd = cwdBuffer;

    // ---- Inputs, all checked before anything is written.
    Timeline timeline;
    if (options.timelinePath.empty()) {
        if (!ParseTimeline(kDefaultTimeline, "built-in timeline", &timeline, &error)) return fail(error);
    } else if (!ReadTimelineFile(options.timelinePath, &timeline, &error)) {
        return fail(error);
    }
    std::vector<uint32_t> frameTimes;
    if (!options.framesList.empty()) {
        if (!ParseFrameList(options.framesList, &frameTimes, &error)) return fail(error);
    } else if (options.timelinePath.empty()) {
        ParseFrameList(kDefaultFrames, &frameTimes, &error);
    } else {
        for (uint32_t i = 1; i <= 16; ++i) frameTimes.push_back((uint32_t)((uint64_t)timeline.end * i / 16));
        frameTimes.erase(std::unique(frameTimes.begin(), frameTimes.end()), frameTimes.end());
    }
    StoryPlan plan = PlanStory(timeline, frameTimes, options.fps, options.gifStepMs);
    uint32_t end = plan.end;

    PreviewSettings settings;
    std::string settingsBytes;
    if (!options.settingsPath.empty()) {
        if (!ReadPreviewSettings(options.settingsPath, &settings, &error)) return fail(error);
        if (!ReadWholeFile(options.settingsPath, &settingsBytes, &error)) return fail(error);
    }

    std::string logosDir = options.logosDir.empty() ? defaultLogos : options.logosDir;
    std::string logoBytes[11];
    for (int row = 0; row < 11; ++row) {
        std::string path = logosDir + "/" + kStationStems[row] + ".png";
        Image check;
        if (!ReadPngFile(path, &check, &error)) {
            if (options.logosDir.empty()) error += " (build the placeholder logos: cmake --build build --target dialglyphs-logos)";
            return fail(error);
        }
        if (!ReadWholeFile(path, &logoBytes[row], &error)) return fail(error);
    }

    std::string pluginPath = Absolute(options.pluginPath.empty() ? defaultPlugin : options.pluginPath, cwd);
    if (access(pluginPath.c_str(), R_OK) != 0)
        return fail((options.pluginPath.empty() ? pluginPath : options.pluginPath) + ": cannot read: " + strerror(errno));

    // ---- The game directory and the output files.
    Sandbox box;
    if (!box.Make(&error)) return fail(error);
    if (!options.settingsPath.empty())
        if (!WriteWholeFile(box.config + "/" + kSettingsName, settingsBytes, &error)) return fail(error);
    std::string logoDir = box.game + "/texdb/" + settings.folder;
    if (!MakeDirectories(logoDir)) return fail(logoDir + ": cannot create: " + strerror(errno));
    for (int row = 0; row < 11; ++row)
        if (!WriteWholeFile(logoDir + "/" + kStationStems[row] + ".png", logoBytes[row], &error)) return fail(error);

    OutputSet outputs;
    if (!outputs.Begin(Absolute(options.outDir, cwd), options.outDir, &error)) return fail(error);

    int gifHeight = std::max(1, (int)((long)options.gifWidth * options.height / options.width));
    GifWriter gif;
    if (!gif.Open(outputs.Reserve("preview.gif"), options.gifWidth, gifHeight, &error)) return fail(error);

    // ---- The plug-in in the substitute game.
    SimLoaderSetConfigDirectory(box.config.c_str());
    SimLoaderSetFilesDirectory(box.files.c_str());
    SimGameSetScreen(options.width, options.height);
    SimGameSetNameMode(kSimNameSilent);
    SimGameSetStation(0);
    SimGameSetClock(0);
    if (chdir(box.game.c_str()) != 0) return fail(box.game + ": cannot enter: " + strerror(errno));
    char loadError[1024] = "";
    if (!SimLoaderLoadMod(pluginPath.c_str(), loadError, sizeof(loadError)))
        return fail(std::string("cannot load the plug-in: ") + loadError);
    printf("plug-in  %s\n", options.pluginPath.empty() ? pluginPath.c_str() : options.pluginPath.c_str());
    printf("settings %s\n", options.settingsPath.empty() ? "the plug-in's defaults" : options.settingsPath.c_str());
    printf("logos    %s -> texdb/%s/\n", logosDir.c_str(), settings.folder.c_str());
    printf("screen   %dx%d, %d frames a second, %u ms\n", options.width, options.height, options.fps, end);
    if (SimLoaderCountCalls(kSimInstallHook) == 0)
        printf("note: the plug-in installed no hooks, so it will draw nothing (Debug=1 in the settings writes its log)\n");
    fflush(stdout);
    SimGameInitialiseHud();

    TapPoints points = TapPositions(settings, options.width, options.height);
    Image frame(options.width, options.height);
    std::vector<SheetFrame> sheet;
    StoryPlayer story(timeline, points, Say);
    size_t nextFrame = 0, nextGif = 0;
    const std::vector<uint32_t>& gifTimes = plan.gifTimes;

    for (uint32_t now : plan.moments) {
        SimGameSetClock(now);
        SimGameClearRecords();
        story.BeforeFrame(now);

        bool chosen = nextFrame < frameTimes.size() && frameTimes[nextFrame] == now;
        bool gifTick = nextGif < gifTimes.size() && gifTimes[nextGif] == now;
        if (chosen || gifTick) {
            DrawBackdrop(frame);
            AttachRenderer(&frame);
        }
        SimGameRunFrame();
        AttachRenderer(nullptr);

        story.AfterFrame(now);

        if (chosen) {
            if (!WritePngFile(outputs.Reserve(FrameName(now)), frame, false, &error)) return fail(error);
            SheetFrame entry;
            entry.thumbnail = ScaleImage(frame, kThumbnailWidth,
                                         std::max(1, (int)((long)kThumbnailWidth * options.height / options.width)));
            entry.time = std::to_string(now) + " ms";
            entry.caption = story.LastEvent() == "start" ? "" : story.LastEvent() + " +" + std::to_string(now - story.LastEventTime()) + " ms";
            sheet.push_back(entry);
            ++nextFrame;
        }
        if (gifTick) {
            Image small = ScaleImage(frame, options.gifWidth, gifHeight);
            StampTime(small, now);
            if (!gif.AddFrame(small, options.gifStepMs, &error)) return fail(error);
            ++nextGif;
        }
    }
    if (chdir(cwd.c_str()) != 0) return fail(cwd + ": cannot return to: " + strerror(errno));

    // ---- The sheet, the log, and everything into place.
    char title[512];
    snprintf(title, sizeof(title), "Dialglyphs preview   %dx%d   settings: %s   logos: %s", options.width, options.height,
             options.settingsPath.empty() ? "defaults" : options.settingsPath.c_str(),
             options.logosDir.empty() ? "placeholders" : options.logosDir.c_str());
    if (!WritePngFile(outputs.Reserve("contact-sheet.png"), MakeContactSheet(sheet, title), false, &error))
        return fail(error);
    if (!gif.Close(&error)) return fail(error);
    std::string log;
    if (ReadWholeFile(box.files + "/Dialglyphs.log", &log, &error))
        if (!WriteWholeFile(outputs.Reserve("Dialglyphs.log"), log, &error)) return fail(error);
    std::vector<std::string> written;
    if (!outputs.Commit(&written, &error)) return fail(error);
    for (const std::string& path : written) printf("wrote %s\n", path.c_str());
    return 0;
}
