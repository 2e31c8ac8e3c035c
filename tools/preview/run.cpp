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
#include "session/session.h"
#include "preview/files.h"
#include "preview/outputs.h"
#include "preview/preview_settings.h"
#include "preview/story.h"
#include "preview/timeline.h"
#include "render/renderer.h"
#include "render/text.h"
#include "report/report.h"
#include "settings/settings.h"
#include "startup/debug_log.h"

namespace {

const char kSettingsName[] = SETTINGS_FILE_NAME;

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

// Whether the last frame drew something across the screen's middle: the centre logo.
bool CentreDrawn(int screenWidth) {
    const float middle = (float)screenWidth * 0.5f;
    for (int i = 0; i < SimGameDrawCount(); ++i) {
        const SimDraw& draw = SimGameDraws()[i];
        if (draw.colour.a > 0 && draw.rect.left <= middle && middle <= draw.rect.right) return true;
    }
    return false;
}

// The GIF's size: the given width, unless the screen is more than twice as tall as wide; then
// twice that width tall, and narrower.
void GifSize(const Options& options, int* width, int* height) {
    *width = options.gifWidth;
    *height = std::max(1, (int)((long)options.gifWidth * options.height / options.width));
    if (*height > 2 * options.gifWidth) {
        *height = 2 * options.gifWidth;
        *width = std::max(1, (int)((long)*height * options.width / options.height));
    }
}

} // namespace

int RunPreview(const Options& options, const char* defaultPlugin, const char* defaultLogos) {
    std::string error;
    auto fail = [&](const std::string& message) {
        fprintf(stderr, "dialglyphs-preview: %s\n", message.c_str());
        return 1;
    };
    auto interrupted = [&]() {
        fprintf(stderr, "dialglyphs-preview: interrupted; nothing written\n");
        return 130;
    };
    CatchInterrupts();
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
    uint32_t end = StoryEnd(timeline, frameTimes);

    // The settings as the plug-in reads them (its defaults when there is no file), and the report.
    std::string settingsBytes;
    if (!options.settingsPath.empty() && !ReadWholeFile(options.settingsPath, &settingsBytes, &error)) return fail(error);
    ReadSettings read;
    std::vector<ReportLine> report = SettingsReport(options.settingsPath, settingsBytes, options.width, options.height, &read);
    PreviewSettings settings = PreviewSettingsFrom(read);
    // A folder outside texdb is not followed: its slots stay empty, as the report says.
    const bool laidOut = !FolderLeavesTexdb(settings.folder);

    // The logo pack: every file of its folder goes where the plug-in looks, under its own name, so
    // that a missing, misnamed or broken logo leaves its slot empty as on the phone.
    std::string logosDir = options.logosDir.empty() ? defaultLogos : options.logosDir;
    std::vector<PackFile> pack;
    if (!ReadFolderFiles(logosDir, &pack, &error)) return fail(error);
    if (options.logosDir.empty())
        for (const StationRow& station : StationTable)
            if (std::none_of(pack.begin(), pack.end(), [&](const PackFile& f) { return f.name == std::string(station.stem) + ".png"; }))
                return fail(logosDir + "/" + station.stem + ".png: missing (build the placeholder logos: cmake --build build --target dialglyphs-logos)");
    std::vector<ReportLine> logoReport = LogoPackReport(options.logosDir.empty() ? logosDir : options.logosDir, pack, settings.folder);
    report.insert(report.end(), logoReport.begin(), logoReport.end());

    std::string pluginPath = Absolute(options.pluginPath.empty() ? defaultPlugin : options.pluginPath, cwd);
    if (access(pluginPath.c_str(), R_OK) != 0)
        return fail((options.pluginPath.empty() ? pluginPath : options.pluginPath) + ": cannot read: " + strerror(errno));

    // ---- The game directory and the output files.
    Sandbox box;
    if (!box.Make(&error)) return fail(error);
    if (!options.settingsPath.empty())
        if (!WriteWholeFile(box.config + "/" + kSettingsName, settingsBytes, &error)) return fail(error);
    std::string logoDir = box.game + "/texdb/" + settings.folder;
    if (laidOut && !MakeDirectories(logoDir)) return fail(logoDir + ": cannot create: " + strerror(errno));
    for (const PackFile& file : pack)
        if (laidOut && file.refused.empty() && !WriteWholeFile(logoDir + "/" + file.name, file.bytes, &error)) return fail(error);

    OutputSet outputs;
    if (!outputs.Begin(Absolute(options.outDir, cwd), options.outDir, &error)) return fail(error);

    int gifWidth, gifHeight;
    GifSize(options, &gifWidth, &gifHeight);
    GifWriter gif;
    if (!gif.Open(outputs.Reserve("preview.gif"), gifWidth, gifHeight, &error)) return fail(error);

    // ---- The plug-in in the substitute game.
    SimScene scene;
    scene.width = options.width;
    scene.height = options.height;
    scene.nameMode = kSimNameSilent;
    if (!SimStartPlugin({box.config, box.files, box.game}, &scene, pluginPath.c_str(), true, &error)) return fail(error);
    printf("plug-in  %s\n", options.pluginPath.empty() ? pluginPath.c_str() : options.pluginPath.c_str());
    printf("settings %s\n", options.settingsPath.empty() ? "the plug-in's defaults" : options.settingsPath.c_str());
    printf("logos    %s -> texdb/%s/%s\n", logosDir.c_str(), settings.folder.c_str(),
           laidOut ? "" : " (outside texdb: not laid out, every slot stays empty)");
    printf("screen   %dx%d, %d frames a second, %u ms\n", options.width, options.height, options.fps, end);
    std::string reportText = ReportDocument(report);
    printf("--- what the plug-in makes of the settings and the logos (also in %s):\n%s--- %s\n",
           outputs.Shown("report.txt").c_str(), reportText.c_str(), ReportSummary(report).c_str());
    if (SimLoaderCountCalls(kSimInstallHook) == 0)
        printf("note: the plug-in installed no hooks, so it will draw nothing (Debug=1 in the settings writes its log)\n");
    fflush(stdout);

    // ---- Every moment that is simulated: the frame grid, the events, the rendered frames; after
    // the story, the station tour for the stations sheet.
    std::vector<TourStop> stops;
    AppendStationTour(&timeline, end, read.Time, read.FadeIn, read.FadeOut, &stops);
    std::vector<uint32_t> stopTimes;
    for (const TourStop& stop : stops) stopTimes.push_back(stop.time);
    StoryPlan plan = PlanStory(timeline, end, frameTimes, stopTimes, options.fps, options.gifStepMs);
    const std::vector<uint32_t>& gifTimes = plan.gifTimes;

    TapPoints points = TapPositions(settings, options.width, options.height);
    Image frame(options.width, options.height);
    std::vector<SheetFrame> sheet, stationsSheet;
    int thumbWidth, thumbHeight;
    ThumbnailSize(options.width, options.height, &thumbWidth, &thumbHeight);
    // The stations sheet shows the strip alone, larger.
    const ScreenArea stripArea = StripArea(settings, options.width, options.height);
    int stripThumbWidth, stripThumbHeight;
    StripThumbnailSize(stripArea.width, stripArea.height, CentreLogoSize(settings, options.width, options.height),
                       &stripThumbWidth, &stripThumbHeight);
    size_t nextFrame = 0, nextGif = 0, nextStop = 0;
    std::string log;
    bool logTaken = false;
    StoryPlayer story(timeline, points, Say);

    for (uint32_t now : plan.moments) {
        if (Interrupted()) return interrupted();
        if (now > end && !logTaken) {
            // The story's log, without the tour's station lines.
            ReadWholeFile(box.files + "/" DEBUG_LOG_FILE_NAME, &log, &error);
            logTaken = true;
        }
        bool chosen = nextFrame < frameTimes.size() && frameTimes[nextFrame] == now;
        bool gifTick = nextGif < gifTimes.size() && gifTimes[nextGif] == now;
        bool tourStop = nextStop < stops.size() && stops[nextStop].time == now;
        SimPlayMoment(now, [&] {
            story.BeforeFrame(now);
            if (chosen || gifTick || tourStop) {
                DrawBackdrop(frame);
                AttachRenderer(&frame);
            }
        }, [&] {
            AttachRenderer(nullptr);
            story.AfterFrame(now);
        });

        if (chosen) {
            if (!WritePngFile(outputs.Reserve(FrameName(now)), frame, false, &error)) return fail(error);
            SheetFrame entry;
            entry.thumbnail = ScaleImage(frame, thumbWidth, thumbHeight);
            entry.time = std::to_string(now) + " ms";
            entry.caption = story.LastEvent() == "start" ? "" : story.LastEvent() + " +" + std::to_string(now - story.LastEventTime()) + " ms";
            sheet.push_back(entry);
            ++nextFrame;
        }
        if (tourStop) {
            Image strip(stripArea.width, stripArea.height);
            BlitImage(strip, frame, -stripArea.x, -stripArea.y);
            SheetFrame entry;
            entry.thumbnail = ScaleImage(strip, stripThumbWidth, stripThumbHeight);
            int row = stops[nextStop].row;
            entry.time = StationTable[row].stem;
            entry.caption = "row " + std::to_string(row) + (CentreDrawn(options.width) ? "" : ": nothing in the centre");
            stationsSheet.push_back(entry);
            ++nextStop;
        }
        if (gifTick) {
            Image small = ScaleImage(frame, gifWidth, gifHeight);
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
    snprintf(title, sizeof(title), "Dialglyphs preview   every station in the centre   %dx%d   settings: %s   logos: %s",
             options.width, options.height, options.settingsPath.empty() ? "defaults" : options.settingsPath.c_str(),
             options.logosDir.empty() ? "placeholders" : options.logosDir.c_str());
    if (!WritePngFile(outputs.Reserve("stations-sheet.png"), MakeContactSheet(stationsSheet, title), false, &error))
        return fail(error);
    if (!gif.Close(&error)) return fail(error);
    if (logTaken && !log.empty())
        if (!WriteWholeFile(outputs.Reserve(DEBUG_LOG_FILE_NAME), log, &error)) return fail(error);
    if (!WriteWholeFile(outputs.Reserve("report.txt"), reportText, &error)) return fail(error);
    if (Interrupted()) return interrupted();
    std::vector<std::string> written;
    if (!outputs.Commit(&written, &error)) return fail(error);
    for (const std::string& path : written) printf("wrote %s\n", path.c_str());
    return 0;
}
