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

// RunPreview changes its working directory before it loads the plug-in and writes most outputs, so
// paths relative to the starting directory have to be fixed first.
std::string Absolute(const std::string& path, const std::string& cwd) {
    return !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
}

// The throw-away directories: the loader's configuration and files directories and the game's
// working directory, from which the plug-in reads texdb/<Folder>/<stem>.png.
struct Sandbox {
    std::string root, config, files, game;
    ~Sandbox() {
        // The root stays empty until mkdtemp has succeeded, so a failed Make has nothing to
        // delete.
        if (!root.empty()) RemoveTree(root);
    }
    bool Make(std::string* error) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dialglyphs-preview-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with
        // a closing zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!mkdtemp(buffer.data())) {
            *error = pattern + ": cannot create a temporary directory: " + strerror(errno);
            return false;
        }
        // Set before the subdirectories are made, so that the destructor also removes a half-built
        // sandbox.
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
    // Pads to six digits, so 1375 gives "frame-001375ms.png". IsFrameName in outputs.cpp knows
    // this pattern; change both together, or old frames will no longer be removed.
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
    // Goes by the draw records, not the pixels, and looks only at the horizontal extent. A fully
    // transparent draw does not count.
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
    // With a width of 480, a 1080x2400 screen would be 1066 tall; the limit is 960, and the width
    // becomes 960 * 1080 / 2400 = 432.
    if (*height > 2 * options.gifWidth) {
        *height = 2 * options.gifWidth;
        *width = std::max(1, (int)((long)*height * options.width / options.height));
    }
}

// What a run takes, all read and checked before anything is written.
struct Inputs {
    Timeline timeline;
    std::vector<uint32_t> frameTimes; // the frames written as PNG files and shown on the contact sheet
    uint32_t end = 0;                 // where the story ends, before the station tour
    std::string settingsBytes;        // the settings file's bytes; empty for the plug-in's defaults
    ReadSettings read;                // the settings as the plug-in reads them
    PreviewSettings settings;
    bool laidOut = true; // a folder outside texdb is not followed: its slots stay empty, as the report says
    std::string logosDir;
    std::vector<PackFile> pack;
    std::vector<ReportLine> report; // the settings' and the logos' report, for report.txt
    std::string pluginPath;
};

// The timeline and the frames to write: the built-in story and frames, or the file's with
// sixteen frames spread over it.
bool ReadStory(const Options& options, Inputs* in, std::string* error) {
    if (options.timelinePath.empty()) {
        if (!ParseTimeline(kDefaultTimeline, "built-in timeline", &in->timeline, error)) return false;
    } else if (!ReadTimelineFile(options.timelinePath, &in->timeline, error)) {
        return false;
    }
    if (!options.framesList.empty()) {
        if (!ParseFrameList(options.framesList, &in->frameTimes, error)) return false;
    } else if (options.timelinePath.empty()) {
        ParseFrameList(kDefaultFrames, &in->frameTimes, error);
    } else {
        for (uint32_t i = 1; i <= 16; ++i) in->frameTimes.push_back((uint32_t)((uint64_t)in->timeline.end * i / 16));
        in->frameTimes.erase(std::unique(in->frameTimes.begin(), in->frameTimes.end()), in->frameTimes.end());
    }
    in->end = StoryEnd(in->timeline, in->frameTimes);
    return true;
}

// The settings as the plug-in reads them (its defaults when there is no file), the logo pack,
// the plug-in to load, and the report on the settings and the logos.
bool ReadGameInputs(const Options& options, const char* defaultPlugin, const char* defaultLogos, const std::string& cwd,
                    Inputs* in, std::string* error) {
    if (!options.settingsPath.empty() && !ReadWholeFile(options.settingsPath, &in->settingsBytes, error)) return false;
    in->read = ReadSettingsText(in->settingsBytes);
    in->settings = PreviewSettingsFrom(in->read);
    in->laidOut = !FolderLeavesTexdb(in->settings.folder);
    in->report = SettingsReport(options.settingsPath, in->settingsBytes, options.width, options.height);

    // Every file of the pack's folder goes where the plug-in looks, under its own name, so that a
    // missing, misnamed or broken logo leaves its slot empty as on the phone.
    in->logosDir = options.logosDir.empty() ? defaultLogos : options.logosDir;
    if (!ReadFolderFiles(in->logosDir, &in->pack, error)) return false;
    if (options.logosDir.empty())
        for (const StationRow& station : StationTable)
            if (std::none_of(in->pack.begin(), in->pack.end(), [&](const PackFile& f) { return f.name == std::string(station.stem) + ".png"; })) {
                *error = in->logosDir + "/" + station.stem + ".png: missing (build the placeholder logos: cmake --build build --target dialglyphs-logos)";
                return false;
            }
    std::vector<ReportLine> logoReport = LogoPackReport(in->logosDir, in->pack, in->settings.folder);
    in->report.insert(in->report.end(), logoReport.begin(), logoReport.end());

    in->pluginPath = Absolute(options.pluginPath.empty() ? defaultPlugin : options.pluginPath, cwd);
    if (access(in->pluginPath.c_str(), R_OK) != 0) {
        *error = (options.pluginPath.empty() ? in->pluginPath : options.pluginPath) + ": cannot read: " + strerror(errno);
        return false;
    }
    return true;
}

// The game directory: the settings file in the loader's configuration folder and the logo pack
// under texdb/<Folder>/.
bool LayOutGame(const Options& options, const Inputs& in, Sandbox* box, std::string* error) {
    if (!box->Make(error)) return false;
    if (!options.settingsPath.empty())
        if (!WriteWholeFile(box->config + "/" + kSettingsName, in.settingsBytes, error)) return false;
    std::string logoDir = box->game + "/texdb/" + in.settings.folder;
    if (in.laidOut && !MakeDirectories(logoDir)) {
        *error = logoDir + ": cannot create: " + strerror(errno);
        return false;
    }
    for (const PackFile& file : in.pack)
        if (in.laidOut && file.refused.empty() && !WriteWholeFile(logoDir + "/" + file.name, file.bytes, error)) return false;
    return true;
}

// The sizes the pictures are made at.
struct PictureSizes {
    int thumbWidth, thumbHeight;           // the contact sheet's thumbnails
    ScreenArea stripArea;                  // the stations sheet shows the strip alone, larger
    int stripThumbWidth, stripThumbHeight; // and its thumbnails of it
    int gifWidth, gifHeight;
};

PictureSizes SizesFor(const Options& options, const PreviewSettings& settings) {
    PictureSizes sizes;
    ThumbnailSize(options.width, options.height, &sizes.thumbWidth, &sizes.thumbHeight);
    sizes.stripArea = StripArea(settings, options.width, options.height);
    StripThumbnailSize(sizes.stripArea.width, sizes.stripArea.height, CentreLogoSize(settings, options.width, options.height),
                       &sizes.stripThumbWidth, &sizes.stripThumbHeight);
    GifSize(options, &sizes.gifWidth, &sizes.gifHeight);
    return sizes;
}

// What the run starts with, and the report, on stdout; returns the report's text.
std::string TellStart(const Options& options, const Inputs& in, const OutputSet& outputs) {
    printf("plug-in  %s\n", options.pluginPath.empty() ? in.pluginPath.c_str() : options.pluginPath.c_str());
    printf("settings %s\n", options.settingsPath.empty() ? "the plug-in's defaults" : options.settingsPath.c_str());
    printf("logos    %s -> texdb/%s/%s\n", in.logosDir.c_str(), in.settings.folder.c_str(),
           in.laidOut ? "" : " (outside texdb: not laid out, every slot stays empty)");
    printf("screen   %dx%d, %d frames a second, %u ms\n", options.width, options.height, options.fps, in.end);
    std::string reportText = ReportDocument(in.report);
    printf("--- what the plug-in makes of the settings and the logos (also in %s):\n%s--- %s\n",
           outputs.Shown("report.txt").c_str(), reportText.c_str(), ReportSummary(in.report).c_str());
    if (SimLoaderCountCalls(kSimInstallHook) == 0)
        printf("note: the plug-in installed no hooks, so it will draw nothing (Debug=1 in the settings writes its log)\n");
    fflush(stdout);
    return reportText;
}

// What the played moments leave for the sheets and the log.
struct Played {
    std::vector<SheetFrame> sheet, stationsSheet;
    std::string log; // the story's log, without the tour's station lines
    bool logTaken = false;
    bool interrupted = false;
};

SheetFrame ContactEntry(const Image& frame, const PictureSizes& sizes, const StoryPlayer& story, uint32_t now) {
    SheetFrame entry;
    entry.thumbnail = ScaleImage(frame, sizes.thumbWidth, sizes.thumbHeight);
    entry.time = std::to_string(now) + " ms";
    entry.caption = story.LastEvent() == "start" ? "" : story.LastEvent() + " +" + std::to_string(now - story.LastEventTime()) + " ms";
    return entry;
}

SheetFrame StationEntry(const Image& frame, const PictureSizes& sizes, int row, int screenWidth) {
    const ScreenArea& area = sizes.stripArea;
    Image strip(area.width, area.height);
    BlitImage(strip, frame, -area.x, -area.y);
    SheetFrame entry;
    entry.thumbnail = ScaleImage(strip, sizes.stripThumbWidth, sizes.stripThumbHeight);
    entry.time = StationTable[row].stem;
    entry.caption = "row " + std::to_string(row) + (CentreDrawn(screenWidth) ? "" : ": nothing in the centre");
    return entry;
}

// Every moment that is simulated: the frame grid, the events, the rendered frames; after the
// story, the station tour for the stations sheet. The chosen frames are written as they come.
bool PlayStory(const Options& options, Inputs& in, const Sandbox& box, const PictureSizes& sizes, OutputSet& outputs,
               GifWriter& gif, Played* played, std::string* error) {
    std::vector<TourStop> stops;
    AppendStationTour(&in.timeline, in.end, in.read.Time, in.read.FadeIn, in.read.FadeOut, &stops);
    std::vector<uint32_t> stopTimes;
    for (const TourStop& stop : stops) stopTimes.push_back(stop.time);
    const StoryPlan plan = PlanStory(in.timeline, in.end, in.frameTimes, stopTimes, options.fps, options.gifStepMs);
    const std::vector<uint32_t>& frameTimes = in.frameTimes;
    const std::vector<uint32_t>& gifTimes = plan.gifTimes;

    Image frame(options.width, options.height);
    size_t nextFrame = 0, nextGif = 0, nextStop = 0;
    StoryPlayer story(in.timeline, TapPositions(in.settings, options.width, options.height), Say);
    for (uint32_t now : plan.moments) {
        if (Interrupted()) {
            played->interrupted = true;
            return false;
        }
        if (now > in.end && !played->logTaken) {
            ReadWholeFile(box.files + "/" DEBUG_LOG_FILE_NAME, &played->log, error);
            played->logTaken = true;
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
            if (!WritePngFile(outputs.Reserve(FrameName(now)), frame, false, error)) return false;
            played->sheet.push_back(ContactEntry(frame, sizes, story, now));
            ++nextFrame;
        }
        if (tourStop) played->stationsSheet.push_back(StationEntry(frame, sizes, stops[nextStop++].row, options.width));
        if (gifTick) {
            Image small = ScaleImage(frame, sizes.gifWidth, sizes.gifHeight);
            StampTime(small, now);
            if (!gif.AddFrame(small, options.gifStepMs, error)) return false;
            ++nextGif;
        }
    }
    return true;
}

// The two sheets, the GIF's end, the log and the report, each to its reserved file.
bool WriteSheetsAndText(const Options& options, const Played& played, const std::string& reportText, OutputSet& outputs,
                        GifWriter& gif, std::string* error) {
    const char* settingsShown = options.settingsPath.empty() ? "defaults" : options.settingsPath.c_str();
    const char* logosShown = options.logosDir.empty() ? "placeholders" : options.logosDir.c_str();
    char title[512];
    snprintf(title, sizeof(title), "Dialglyphs preview   %dx%d   settings: %s   logos: %s", options.width, options.height,
             settingsShown, logosShown);
    if (!WritePngFile(outputs.Reserve("contact-sheet.png"), MakeContactSheet(played.sheet, title), false, error)) return false;
    snprintf(title, sizeof(title), "Dialglyphs preview   every station in the centre   %dx%d   settings: %s   logos: %s",
             options.width, options.height, settingsShown, logosShown);
    if (!WritePngFile(outputs.Reserve("stations-sheet.png"), MakeContactSheet(played.stationsSheet, title), false, error))
        return false;
    if (!gif.Close(error)) return false;
    if (played.logTaken && !played.log.empty())
        if (!WriteWholeFile(outputs.Reserve(DEBUG_LOG_FILE_NAME), played.log, error)) return false;
    return WriteWholeFile(outputs.Reserve("report.txt"), reportText, error);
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

    Inputs in;
    if (!ReadStory(options, &in, &error) || !ReadGameInputs(options, defaultPlugin, defaultLogos, cwd, &in, &error))
        return fail(error);
    Sandbox box;
    if (!LayOutGame(options, in, &box, &error)) return fail(error);
    OutputSet outputs;
    if (!outputs.Begin(Absolute(options.outDir, cwd), options.outDir, &error)) return fail(error);
    const PictureSizes sizes = SizesFor(options, in.settings);
    GifWriter gif;
    if (!gif.Open(outputs.Reserve("preview.gif"), sizes.gifWidth, sizes.gifHeight, &error)) return fail(error);

    SimScene scene;
    scene.width = options.width;
    scene.height = options.height;
    scene.nameMode = kSimNameSilent;
    if (!SimStartPlugin({box.config, box.files, box.game}, &scene, in.pluginPath.c_str(), true, &error)) return fail(error);
    const std::string reportText = TellStart(options, in, outputs);

    Played played;
    if (!PlayStory(options, in, box, sizes, outputs, gif, &played, &error)) return played.interrupted ? interrupted() : fail(error);
    if (chdir(cwd.c_str()) != 0) return fail(cwd + ": cannot return to: " + strerror(errno));
    if (!WriteSheetsAndText(options, played, reportText, outputs, gif, &error)) return fail(error);
    if (Interrupted()) return interrupted();
    std::vector<std::string> written;
    if (!outputs.Commit(&written, &error)) return fail(error);
    for (const std::string& path : written) printf("wrote %s\n", path.c_str());
    return 0;
}
