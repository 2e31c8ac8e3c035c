// The logo-pack maker: a modder's own pictures in, the eleven logo files the plug-in reads out.
//
// Each picture is decoded (PNG through the project's PNG decoder, JPEG, the first frame of a GIF
// and WebP through libjpeg-turbo, giflib and libwebp where the build has them; a front end may
// also hand in pixels it decoded itself, as the browser does), turned upright by its EXIF
// orientation, converted to sRGB from its ICC profile, matched to a station of StationTable by its
// file stem or the station's name, fitted into a square without stretching, and written as the
// plainest PNG there is: 8-bit RGBA, non-interlaced, SIZE x SIZE. Files in, files out, and a
// report of what became of each picture and each station; no file system, so the command line
// and the browser studio share every step.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "codecs/picture.h"

enum class PackMissing {
    kPlaceholder, // a station without a picture keeps its placeholder badge
    kLeaveEmpty,  // it gets no file, so its slot of the strip stays empty as on the phone
};

struct PackOptions {
    int size = 256; // 128, 256 or 512
    PackFit fit = PackFit::kInside;
    PackMissing missing = PackMissing::kPlaceholder;
};

// The sizes a pack may have, and whether size is one of them.
extern const int kPackSizes[3];
bool IsPackSize(int size);

// One picture given to the maker: its name as the modder knows it (a path or a file name) and
// either its bytes, or pixels a front end decoded, or why the front end could not read it.
struct PackPicture {
    std::string name;
    std::string bytes;
    bool decoded = false; // pixels holds the picture; bytes are not looked at
    Image pixels;
    std::string error;    // not empty: the picture is refused with this reason
    int station = -1;     // a StationTable row chosen by hand for it, whatever its name; -1: matched by name
};

// What the maker wrote: "head.png" and its PNG bytes.
struct PackOutput {
    std::string name;
    std::string bytes;
};

// One line of the pack's report: "FILE: KIND: MESSAGE". Kinds: "logo" (a station's file made
// from a picture), "placeholder", "empty" (a station without a file), "refused" (a picture that
// could not be read), "unmatched" (a picture for no station), "ignored" (a second picture for a
// station).
struct PackLine {
    std::string file;
    std::string kind;
    std::string message;
};

struct PackResult {
    std::vector<PackOutput> files;  // in StationTable's order
    std::vector<PackLine> report;
    int stationsWithPicture = 0;
};

// The pack's report in one line, the counts of its kinds with their nouns agreeing:
// "9 logos made, 1 picture refused, 1 placeholder kept". Kinds that did not happen are left
// out, but for the logos made.
std::string PackSummary(const PackResult& pack);

// The station row a picture's file name is for, or -1: its stem (the name without folders and
// without its last extension) equal to a station's file stem or to its name once both are folded
// alike: lower case; spaces, '-', '_' and '.' taken out; a trailing copy mark ("(1)", "- Copy",
// "copy 2") and a doubled picture extension dropped. So "Head Radio.jpg", "head_radio.png", "Rise FM .png",
// "Jah Radio (1).jpg" and "msx.png.png" are for head, head, rise, jah and msx.
int MatchStation(const std::string& pictureName);

// The picture fitted into a size x size square as options say: scaled by area averaging (and
// bilinear enlargement), with premultiplied alpha in linear light, so that edges gain no dark
// fringe and colours keep their brightness. A picture already of that size is kept as it is.
Image FitPicture(const Image& picture, int size, PackFit fit);

// The whole pack: every picture decoded, matched and fitted, the eleven files (or fewer, with
// kLeaveEmpty) and the report. A picture given a station by hand (PackPicture::station) is
// that station's, whatever its name. Of two pictures for one station, wherever each comes in the
// list, one given by hand wins over one matched by name, and one named exactly after the station
// (its stem or name but for case) over one matched only after folding; of two alike the first
// wins. The other is an "ignored" line saying which one is used and why. placeholders: the badge
// PNG of each station, in StationTable's order, used for stations without a picture under
// kPlaceholder; a missing or unreadable badge leaves that station empty, and says so.
PackResult MakePack(const std::vector<PackPicture>& pictures, const std::vector<std::string>& placeholders,
                    const PackOptions& options);
// The same with the pictures handed over one at a time (pictureAt(0) ... pictureAt(count - 1)),
// so that only one picture's file is held at once.
PackResult MakePack(size_t count, const std::function<PackPicture(size_t)>& pictureAt,
                    const std::vector<std::string>& placeholders, const PackOptions& options);

// "FILE: KIND: MESSAGE\n" for each line.
std::string PackReportText(const std::vector<PackLine>& report);
