// What the plug-in makes of a modder's settings file and logo pack, as lines a person reads:
// each setting's value and the line it came from, every line that changed nothing and why, and
// warnings for settings that draw nothing on the chosen screen and for logos that fail or cost
// something on the phone.
//
// Inputs are bytes only and outputs are plain values: no file system and no processes, so the same
// code serves the preview and the browser studio; logos are judged by the one PNG decoder. The settings report runs
// the plug-in's own line reader (settings/settings.cpp, linked with the plug-in's flags) piece by
// piece, exactly as the plug-in reads the file, and leaves the plug-in's settings as it found
// them. It also takes the stations' file stems from the plug-in's own table
// (display/station_table.cpp), and where the strip's logos stand from the plug-in's own layout
// (display/strip_layout.cpp). A build that holds the whole plug-in links those sources once,
// with the plug-in; tools/report/CMakeLists.txt shows the list for a build that does not.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "settings/settings_table.h"

enum class ReportKind {
    kValue,   // a setting's value as the plug-in read it; line: where it was set, 0 for its default
    kIgnored, // a line (or a piece of one) that changed nothing, and why
    kWarning, // read, but not as the modder likely meant; or a setting or logo that costs them
    kLogo,    // a logo as the plug-in will find it: which file fills which slot, its size
    kEmpty,   // a logo slot that stays empty on the phone: the file is missing or unreadable
};

struct ReportLine {
    ReportKind kind = ReportKind::kWarning;
    std::string file;    // the settings file's or the logo's name, as the caller gave it
    int line = 0;        // 1-based line of the settings file; 0 when not about one line
    std::string message; // one sentence, without the file and line
    bool unknownKey = false; // a warning about a key that is no setting (Szie=0.25)
};

// "1 line", "3 lines": a count with its noun agreeing, for every count a tool shows.
std::string CountWords(long long count, const char* one, const char* many);

// "value", "ignored", "warning", "logo", "empty".
const char* ReportKindName(ReportKind kind);

// One line of text per report line: "FILE:LINE: KIND: MESSAGE", or "FILE: KIND: MESSAGE" when
// the line is 0 (and "KIND: MESSAGE" when the file is empty too); each ends with a line feed.
std::string ReportText(const std::vector<ReportLine>& lines);

// The report's first line, what a modder looks at first: "2 warnings, 1 unknown key, 0 empty
// logo slots" (unknown keys are not counted among the warnings), or "No problems found".
std::string ReportSummary(const std::vector<ReportLine>& lines);

// The lines as a report shows them: warnings and empty logo slots first, then the rest (values,
// lines that change nothing, logos), each part in the order the lines came.
std::vector<ReportLine> ProblemsFirst(const std::vector<ReportLine>& lines);

// The whole report as report.txt holds it and the studio shows it: the summary, then
// ReportText of the lines, problems first.
std::string ReportDocument(const std::vector<ReportLine>& lines);

// ---- The settings file.

// The settings as the plug-in read them, each named and typed as the plug-in's own variable
// (float Size, int32_t Time, bool Touch, char Folder[64] ...), and the line that last set each
// (line.Size ...; 0: its default).
struct ReadSettings {
#define READ_SETTINGS_VALUE(key, kind, ...) Setting##kind key = {};
    SETTINGS_TABLE(READ_SETTINGS_VALUE)
#undef READ_SETTINGS_VALUE
    struct Lines {
#define READ_SETTINGS_LINE(key, ...) int key = 0;
        SETTINGS_TABLE(READ_SETTINGS_LINE)
#undef READ_SETTINGS_LINE
    } line;
};

// Reads bytes as the plug-in reads its settings file (pieces of at most 255 bytes, each ending
// after a line feed if one comes sooner) and reports on them for a screen of the given size.
// fileName names the file in the report's lines. The settings in read are filled in too
// when read is not null. Empty bytes give the defaults (the plug-in's own when there is no file).
std::vector<ReportLine> SettingsReport(const std::string& fileName, const std::string& bytes, int screenWidth,
                                       int screenHeight, ReadSettings* read = nullptr);

// The settings alone, read from bytes exactly as SettingsReport reads them, with no report: for a
// tool that needs a few values (where the strip stands, the folder) and not the report's words.
ReadSettings ReadSettingsText(const std::string& bytes);

// Whether texdb/<folder>/ climbs out of texdb (Folder=../x): the plug-in takes such a folder as
// it is, but the preview and the studio lay logos out only inside texdb, so they leave every slot
// empty for it (the settings report says so).
bool FolderLeavesTexdb(const std::string& folder);

// ---- The logo pack.

// One file of a logo pack: its name inside the pack's folder ("head.png") and its bytes. A file
// that its reader refused to read (not a regular file, far too large: see ReadLogoFile) has no
// bytes and says why in refused; it is not put where the plug-in looks.
struct PackFile {
    std::string name;
    std::string bytes;
    std::string refused;
};

// What a logo file's bytes are. A PNG's verdict is the one decoder's (codecs/png_decode.h),
// the decoder of the substitute game's image reader: kPng means its slot fills.
enum class LogoFormat { kPng, kBrokenPng, kJpeg, kGif, kOther };
struct LogoFacts {
    LogoFormat format = LogoFormat::kOther;
    uint32_t width = 0, height = 0; // a decoded PNG's, or from a JPEG's or GIF's header
    bool alpha = false;             // a PNG with an alpha channel or a transparency chunk
    std::string problem;            // for kBrokenPng: what is wrong ("bad checksum in its IDAT chunk")
    bool damagedSignature = false;  // kBrokenPng: a text-mode copy changed its first bytes
    bool beyondSideLimit = false;   // kBrokenPng: only wider or taller than the decoder takes
    int32_t gamma = 0;              // a PNG's gAMA value x 100000, 0 without one
    bool iccProfile = false;        // a PNG with an iCCP chunk
    std::vector<std::string> warnings; // what the decoder put up with (a dropped ancillary chunk)
};
LogoFacts InspectLogo(const std::string& bytes);

// Reports on a pack as the plug-in will meet it in texdb/<folder>/: for each of the eleven
// stations the file it reads, or why its slot stays empty; warnings for logos that are not
// square, have no alpha channel, are larger than 1024 pixels, are a JPEG or GIF named .png,
// carry a gamma or colour profile that the strip does not apply,
// and for files whose names differ from the plug-in's only in case. packName prefixes the
// files' names in the report's lines ("mypack" gives "mypack/head.png"); it may be empty.
std::vector<ReportLine> LogoPackReport(const std::string& packName, const std::vector<PackFile>& files,
                                       const std::string& folder);

// ---- The strip on the screen.

// What the strip draws at rest on a screen, for the ring of ten stations (mp3 false) or of
// eleven (the MP3 player available), as the plug-in's own layout places it: how many logos stand
// left and right of the centre, and the box round the logos drawn (nothing drawn: count 0).
struct StripAtRest {
    int count = 0, left = 0, right = 0;
    float leftEdge = 0, rightEdge = 0, topEdge = 0, bottomEdge = 0;
};
StripAtRest StripDrawnAtRest(int screenWidth, int screenHeight, float size, float y, float gap, float sideScale,
                             int32_t side, int32_t sideAlpha, bool mp3);
