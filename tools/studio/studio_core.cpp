// The studio's game in the browser: the plug-in, started by the substitute loader inside the
// substitute game, with the preview's renderer drawing each frame into a picture the page shows.
// One WebAssembly instance is one start of the game: the page writes the settings file and the
// logos into the in-memory file system, calls studio_start once, then drives frames, touches and
// the game's side. A change of settings is a new instance, as the plug-in reads them only once.
//
//   /config/net.qx.dialglyphs.ini  the settings file (written by the page; none: the defaults)
//   /logos/                        the logo pack: every file, laid out at start in texdb/<Folder>/
//                                  of the game under its own name, as the preview lays packs out
//   /game                          the game's working directory; /files the loader's files folder
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "codecs/png_decode.h"
#include "display/station_table.h"
#include "game/sim_game.h"
#include "host/mod_info.h"
#include "loader/sim_loader.h"
#include "session/session.h"
#include "preview/files.h"
#include "preview/options.h"
#include "preview/preview_settings.h"
#include "preview/story.h"
#include "preview/timeline.h"
#include "render/kept_frame.h"
#include "render/renderer.h"
#include "report/report.h"
#include "display/shared_state.h"
#include "report/setting_text.h"
#include "settings/settings.h"
#include "startup/debug_log.h"

namespace {

const char kConfigDirectory[] = "/config";
const char kFilesDirectory[] = "/files";
const char kGameDirectory[] = "/game";
const char kLogoPack[] = "/logos";
const char kSettingsPath[] = "/config/" SETTINGS_FILE_NAME;

// The picture is kept from frame to frame: a frame redraws only the areas whose draws changed
// (the strip's band, the game's text), over the backdrop, which is drawn once.
KeptFrame frame;
Image backdrop;
int framesDrawn = 0;
PreviewSettings layout; // where the story's taps land, read from the settings file
Timeline story;
std::unique_ptr<StoryPlayer> player;
std::string narration, taken, text, reportText;
// The report of this start: the settings' lines at start, the logo pack's made when the page
// first asks, after the first frame (it reads every logo, which the first frame need not wait for).
std::vector<ReportLine> settingsReport;
std::vector<PackFile> pack;
bool started = false;
// Logo files the page did not read, being larger than kLogoFileByteLimit: names and sizes.
std::vector<PackFile> refusedLogos;

// Time spent in the frame's drawing (what changed: the backdrop put back, sprites, text), for the
// page's measurements.
double drawingMs = 0.0;

void Narrate(uint32_t time, const std::string& line) {
    char stamp[32];
    snprintf(stamp, sizeof(stamp), "%7u ms  ", time);
    narration += stamp + line + "\n";
}

void OnDraw(const SimDraw& draw) { KeptFrameAddSprite(frame, draw.texture, draw.rect, draw.colour); }

void OnPrint(const SimPrint& print) { KeptFrameAddPrint(frame, print.x, print.y, print.text); }

// One moment of the game, as the preview runs it: clock, story events, the game's frame.
void RunMoment(uint32_t now, bool render) {
    SimPlayMoment(now, [&] {
        if (player) player->BeforeFrame(now);
        if (render) SimGameSetObservers(OnDraw, OnPrint);
    }, [&] {
        SimGameSetObservers(nullptr, nullptr);
        if (render) {
            double start = emscripten_get_now();
            KeptFrameFinish(frame, backdrop);
            drawingMs += emscripten_get_now() - start;
            framesDrawn++;
        }
        if (player) player->AfterFrame(now);
    });
}

} // namespace

extern "C" {

// The screen's pictures: the frame, and the backdrop behind the HUD, which the page may fill
// with the pixels an earlier instance drew for the same size (drawing it takes a while, and
// every change of settings is a new instance). Returns the backdrop's pixels.
EMSCRIPTEN_KEEPALIVE uint8_t* studio_screen(int width, int height) {
    KeptFrameReset(frame, width, height);
    backdrop = Image(width, height);
    return backdrop.rgba.data();
}

// The backdrop of a width x height screen drawn into this instance's backdrop, which keeps its
// place when it has that size already. A page's second instance (in a worker) draws it while the
// first starts the game; the first draws it this way when that instance cannot. Returns its pixels.
EMSCRIPTEN_KEEPALIVE uint8_t* studio_draw_backdrop(int width, int height) {
    if (backdrop.width != width || backdrop.height != height) backdrop = Image(width, height);
    DrawBackdrop(backdrop);
    return backdrop.rgba.data();
}

// Starts the game on the screen of studio_screen with the radio on `station` and the station
// name shown or not: draws the backdrop unless the page fills it (before the first frame is
// drawn), loads the plug-in and initialises the HUD. Returns an empty text, or why the plug-in
// could not be loaded.
EMSCRIPTEN_KEEPALIVE const char* studio_start(int backdropFilled, int station, int nameShown, int mp3) {
    text.clear();
    if (started) return text.assign("one start per instance").c_str();
    started = true;
    MakeDirectories(kConfigDirectory);
    MakeDirectories(kFilesDirectory);
    MakeDirectories(kGameDirectory);

    // What the plug-in will make of the settings and the logos, read before it starts (the
    // report leaves the plug-in's settings as it found them).
    std::string settingsBytes, error;
    ReadWholeFile(kSettingsPath, &settingsBytes, &error); // none: the plug-in writes its defaults
    ReadSettings read;
    std::vector<ReportLine> report =
        SettingsReport(SETTINGS_FILE_NAME, settingsBytes, frame.picture.width, frame.picture.height, &read);
    layout = PreviewSettingsFrom(read);
    pack.clear();
    ReadFolderFiles(kLogoPack, &pack, &error);
    pack.insert(pack.end(), refusedLogos.begin(), refusedLogos.end());
    std::sort(pack.begin(), pack.end(), [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
    // A folder outside texdb is not followed: its slots stay empty, as the report says.
    if (!FolderLeavesTexdb(layout.folder)) {
        std::string logoDir = std::string(kGameDirectory) + "/texdb/" + layout.folder;
        MakeDirectories(logoDir);
        // Moved there, not written again: the report keeps their bytes in `pack`. Should a move
        // fail, the file is written there, so that the plug-in finds what the report describes.
        for (const PackFile& file : pack) {
            if (!file.refused.empty()) continue;
            std::string from = std::string(kLogoPack) + "/" + file.name, to = logoDir + "/" + file.name;
            if (rename(from.c_str(), to.c_str()) != 0) WriteWholeFile(to, file.bytes, &error);
        }
    }
    settingsReport = report;
    reportText.clear();

    if (!backdropFilled) DrawBackdrop(backdrop);
    SimScene scene;
    scene.width = frame.picture.width;
    scene.height = frame.picture.height;
    scene.station = station;
    scene.nameMode = nameShown ? kSimNameStation : kSimNameSilent;
    scene.mp3 = mp3 != 0;
    if (!SimStartPlugin({kConfigDirectory, kFilesDirectory, kGameDirectory}, &scene, "libQX_Dialglyphs32.so", true, &error))
        return text.assign(error).c_str();
    return text.c_str();
}

// Plays the preview's built-in story from now on: its events happen as game time passes them.
EMSCRIPTEN_KEEPALIVE void studio_play_story() {
    std::string error;
    ParseTimeline(kDefaultTimeline, "built-in timeline", &story, &error);
    player.reset(new StoryPlayer(story, TapPositions(layout, frame.picture.width, frame.picture.height), Narrate));
}

// One game frame at game time `now`; with render, drawn into the picture.
EMSCRIPTEN_KEEPALIVE void studio_frame(uint32_t now, int render) { RunMoment(now, render != 0); }

// The still: the built-in story played to game time `ms` exactly as the preview plays it for
// --frames MS (its frame grid, events and GIF ticks), that frame drawn. Call right after start.
EMSCRIPTEN_KEEPALIVE void studio_still(uint32_t ms) {
    studio_play_story();
    for (uint32_t now : StillMoments(story, ms)) RunMoment(now, now == ms);
}

EMSCRIPTEN_KEEPALIVE uint8_t* studio_pixels() { return frame.picture.rgba.data(); }

// Where the last drawn frame changed the picture: studio_changed_count() boxes, box i at
// studio_changed_boxes()[4i ...] as x0, y0, x1, y1 (none when it drew what the frame before did).
EMSCRIPTEN_KEEPALIVE int studio_changed_count() { return (int)frame.changed.size(); }
EMSCRIPTEN_KEEPALIVE const int* studio_changed_boxes() { return frame.changed.empty() ? nullptr : &frame.changed[0].x0; }
EMSCRIPTEN_KEEPALIVE int studio_frames_drawn() { return framesDrawn; }

// The strip as the plug-in holds it after the last frame, for the page's words and its zoom:
// [0] the station name is being shown, [1] the strip is within its show time, [2] logos the
// frame drew, [3]-[6] the touch band (left, right, top, bottom of the strip at rest), [7]-[8]
// the centre logo's left and right edges. The band is the plug-in's own, so the page's taps by
// keyboard land where a finger's would.
EMSCRIPTEN_KEEPALIVE const float* studio_strip() {
    static float strip[9];
    int sprites = 0;
    for (const KeptDraw& draw : frame.shown) sprites += draw.print ? 0 : 1;
    strip[0] = nameActive.load() ? 1.0f : 0.0f;
    strip[1] = stripShown.load() ? 1.0f : 0.0f;
    strip[2] = (float)sprites;
    strip[3] = stripLeft.load();
    strip[4] = stripRight.load();
    strip[5] = bandTop.load();
    strip[6] = bandBottom.load();
    strip[7] = centreLeft.load();
    strip[8] = centreRight.load();
    return strip;
}

// Draws the shown frame's draws afresh over the whole backdrop, as the preview draws a frame:
// a check that what the kept picture shows is the same.
EMSCRIPTEN_KEEPALIVE void studio_redraw_whole() {
    double start = emscripten_get_now();
    frame.next = frame.shown;
    frame.whole = true;
    KeptFrameFinish(frame, backdrop);
    drawingMs += emscripten_get_now() - start;
}
EMSCRIPTEN_KEEPALIVE double studio_drawing_ms() {
    double ms = drawingMs;
    drawingMs = 0.0;
    return ms;
}

// The settings and logo-pack report of this start, the preview's: its lines, problems first,
// "FILE:LINE: KIND: MESSAGE" each; its summary line; and the fold's line, what the lines beneath
// the problems hold. The report is made once, when the page first asks for one of them.
std::vector<ReportLine> wholeReport;
void MakeReport() {
    if (!reportText.empty() || !started) return;
    wholeReport = settingsReport;
    std::vector<ReportLine> logoReport = LogoPackReport("", pack, layout.folder);
    wholeReport.insert(wholeReport.end(), logoReport.begin(), logoReport.end());
    reportText = ReportText(ProblemsFirst(wholeReport));
}
EMSCRIPTEN_KEEPALIVE const char* studio_report() {
    MakeReport();
    return reportText.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* studio_report_summary() {
    MakeReport();
    return text.assign(started ? ReportSummary(wholeReport) : "").c_str();
}
// "15 settings as the plug-in read them, 1 line that changes nothing".
EMSCRIPTEN_KEEPALIVE const char* studio_report_fold() {
    long long values = 0, ignored = 0;
    for (const ReportLine& line : settingsReport) {
        values += line.kind == ReportKind::kValue;
        ignored += line.kind == ReportKind::kIgnored;
    }
    text = CountWords(values, "setting as the plug-in read it", "settings as the plug-in read them");
    if (ignored) text += ", " + CountWords(ignored, "line that changes nothing", "lines that change nothing");
    return text.c_str();
}

// What the story's narration said since the last call.
EMSCRIPTEN_KEEPALIVE const char* studio_take_narration() {
    taken.swap(narration);
    narration.clear();
    return taken.c_str();
}

// ---- The game's side.
EMSCRIPTEN_KEEPALIVE void studio_touch(int type, int pointer, int x, int y) { SimGameTouch(type, pointer, x, y); }
EMSCRIPTEN_KEEPALIVE int studio_touches_reaching_game() { return SimGameTouchCount(); }
EMSCRIPTEN_KEEPALIVE void studio_set_station(int row) { SimGameSetStation(row); }
EMSCRIPTEN_KEEPALIVE int studio_station() { return SimGameStation(); }
EMSCRIPTEN_KEEPALIVE void studio_set_name_shown(int shown) { SimGameSetNameMode(shown ? kSimNameStation : kSimNameSilent); }
EMSCRIPTEN_KEEPALIVE void studio_set_mp3(int available) { SimGameSetMp3Available(available != 0); }
EMSCRIPTEN_KEEPALIVE void studio_set_own_button(int pressed) { SimGameSetOwnButtonPressed(pressed != 0); }
EMSCRIPTEN_KEEPALIVE int studio_hooks_installed() { return SimLoaderCountCalls(kSimInstallHook); }

// ---- The stations, by row of the plug-in's own table: each one's logo file stem, and its label
// as the preview's narration names it (row, stem and the game's text for it).
EMSCRIPTEN_KEEPALIVE int studio_station_count() { return kStationCount; }
EMSCRIPTEN_KEEPALIVE const char* studio_station_stem(int row) {
    return row >= 0 && row < kStationCount ? StationTable[row].stem : "";
}
EMSCRIPTEN_KEEPALIVE const char* studio_station_label(int row) {
    return text.assign(row >= 0 && row < kStationCount ? StoryStationName(row) : "").c_str();
}

// ---- The plug-in's settings as it holds them: its defaults before start, what it read after.
// index: the row of the plug-in's settings table, kSettingSize ... kSettingDebug.

// The table for the page's controls, as JSON: [{"key", "kind" ("float", "int", "bool", "text"),
// "default" (as the default file writes it), "low", "high", "step" (a slider's), "help"}, ...].
EMSCRIPTEN_KEEPALIVE const char* studio_settings_table() {
    auto quoted = [](const char* value) {
        std::string json = "\"";
        for (const char* c = value; *c; ++c) {
            if (*c == '"' || *c == '\\') json += '\\';
            json += *c;
        }
        return json + "\"";
    };
    text = "[";
#define SETTING_KIND_NAME_Float "float"
#define SETTING_KIND_NAME_Int "int"
#define SETTING_KIND_NAME_Bool "bool"
#define SETTING_KIND_NAME_Text "text"
#define SETTING_JSON(key, kind, value, low, high, step, help)                                           \
    text += std::string(text.size() > 1 ? "," : "") + "\n{\"key\":\"" #key "\",\"kind\":\"" SETTING_KIND_NAME_##kind \
            "\",\"default\":" + quoted(SETTING_DEFAULT_TEXT(kind, value)) +                               \
            ",\"low\":" #low ",\"high\":" #high ",\"step\":" #step ",\"help\":" + quoted(help) + "}";
    SETTINGS_TABLE(SETTING_JSON)
#undef SETTING_JSON
    text += "]";
    return text.c_str();
}
// The one limit on a logo file's size: the page reads no file beyond it, and names it here,
// before the start, so the report tells it as the preview does.
EMSCRIPTEN_KEEPALIVE double studio_logo_byte_limit() { return (double)kLogoFileByteLimit; }
EMSCRIPTEN_KEEPALIVE void studio_refuse_logo(const char* name, double size) {
    refusedLogos.push_back({name, "", LogoTooLargeReason((uint64_t)size)});
}

// The one PNG decoder on bytes the page hands over: 1 when they decode, and then the picture's
// size and 8-bit RGBA pixels until the next call; 0 and the reason otherwise.
PngPicture decoded;
std::string decodeReason;
EMSCRIPTEN_KEEPALIVE int studio_decode_png(const uint8_t* bytes, int size) {
    return DecodePng(bytes, (size_t)size, &decoded, &decodeReason) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int studio_decoded_width() { return (int)decoded.width; }
EMSCRIPTEN_KEEPALIVE int studio_decoded_height() { return (int)decoded.height; }
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_decoded_pixels() { return decoded.rgba.data(); }
EMSCRIPTEN_KEEPALIVE const char* studio_decode_reason() { return decodeReason.c_str(); }


// A setting's value as a person writes it: numbers in the shortest form that names the float
// (the plug-in's own reader takes it back to the same value), Folder as it is.
EMSCRIPTEN_KEEPALIVE const char* studio_setting_text(int index) {
    text.clear();
    switch (index) {
#define SETTING_TEXT_CASE(key, ...) \
    case kSetting##key: text = SettingValueText(kSetting##key, &key); break;
        SETTINGS_TABLE(SETTING_TEXT_CASE)
#undef SETTING_TEXT_CASE
    }
    return text.c_str();
}

// The folder the plug-in looks for its logos in, texdb/<Folder>/ (the package maker's).
EMSCRIPTEN_KEEPALIVE const char* studio_folder() { return Folder; }

// What the page's scripts need of the plug-in, the game and the preview, as JSON, so that none
// of it is written again there: the settings file's and the debug log's names, the game's touch
// types and the screens the studio takes, as the preview does.
EMSCRIPTEN_KEEPALIVE const char* studio_facts() {
    text = "{\"settingsFile\":\"" SETTINGS_FILE_NAME "\",\"logFile\":\"" DEBUG_LOG_FILE_NAME "\",\"touch\":{\"up\":" +
           std::to_string(kTouchUp) + ",\"down\":" + std::to_string(kTouchDown) + ",\"move\":" +
           std::to_string(kTouchMove) + ",\"cancel\":" + std::to_string(kTouchCancel) + "},\"screen\":{\"low\":" +
           std::to_string(kScreenSideLow) + ",\"high\":" + std::to_string(kScreenSideHigh) + "}}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* studio_default_text() {
    return text.assign(DefaultSettingsText, kDefaultSettingsTextSize).c_str();
}

// The plug-in's version from its identity record, which names the package.
EMSCRIPTEN_KEEPALIVE const char* studio_version() { return __GetModInfo()->version; }

} // extern "C"
