// The logo-pack maker in the studio: the page hands over the modder's pictures (a PNG's bytes,
// decoded here by the project's PNG decoder; anything else as the pixels the browser decoded, or
// the reason it could not), then makes the pack and reads back its files and report.
#include <emscripten/emscripten.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/station_table.h"
#include "game/png_decode.h"
#include "host/mod_info.h"
#include "pack/codecs.h"
#include "pack/pack.h"

namespace {

std::vector<PackPicture> pictures;
std::vector<std::string> placeholders(kStationCount);
PackResult made;
std::string text;

} // namespace

extern "C" {

// Forgets the pictures of an earlier pack.
EMSCRIPTEN_KEEPALIVE void studio_pack_clear() { pictures.clear(); }

// A picture's file bytes (a PNG: the core decodes it).
EMSCRIPTEN_KEEPALIVE void studio_pack_add_bytes(const char* name, const uint8_t* bytes, int size) {
    PackPicture picture;
    picture.name = name;
    picture.bytes.assign((const char*)bytes, size > 0 ? (size_t)size : 0);
    pictures.push_back(std::move(picture));
}

// The most pixels a picture may have; a larger one is handed over without its pixels, and refused.
EMSCRIPTEN_KEEPALIVE double studio_pack_max_pixels() { return (double)kPackHeldPixels; }

// A picture the browser decoded: width x height straight (not premultiplied) RGBA pixels.
EMSCRIPTEN_KEEPALIVE void studio_pack_add_pixels(const char* name, int width, int height, const uint8_t* rgba) {
    PackPicture picture;
    picture.name = name;
    picture.decoded = true;
    if (PictureSizeAllowed((uint64_t)(width > 0 ? width : 0), (uint64_t)(height > 0 ? height : 0), &picture.error)) {
        picture.pixels = Image(width, height);
        memcpy(picture.pixels.rgba.data(), rgba, picture.pixels.rgba.size());
    }
    pictures.push_back(std::move(picture));
}

// A picture that could not be read, and why.
EMSCRIPTEN_KEEPALIVE void studio_pack_add_refusal(const char* name, const char* reason) {
    PackPicture picture;
    picture.name = name;
    picture.error = reason;
    pictures.push_back(std::move(picture));
}

// Gives the picture handed over last to a station row by hand, whatever its name.
EMSCRIPTEN_KEEPALIVE void studio_pack_station(int row) {
    if (!pictures.empty()) pictures.back().station = row >= 0 && row < kStationCount ? row : -1;
}

// The largest picture file read, and the refusal of a larger one before its bytes are read.
EMSCRIPTEN_KEEPALIVE double studio_pack_file_limit() { return (double)kLogoFileByteLimit; }
EMSCRIPTEN_KEEPALIVE void studio_pack_add_too_large(const char* name, double size) {
    studio_pack_add_refusal(name, LogoTooLargeReason((uint64_t)size).c_str());
}

// The placeholder badge of a station row, kept for stations without a picture.
EMSCRIPTEN_KEEPALIVE void studio_pack_placeholder(int row, const uint8_t* bytes, int size) {
    if (row >= 0 && row < kStationCount) placeholders[(size_t)row].assign((const char*)bytes, size > 0 ? (size_t)size : 0);
}

// Makes the pack: size 128, 256 or 512; fill: crop to fill the square; leaveEmpty: no file for
// a station without a picture. Returns the number of files made.
EMSCRIPTEN_KEEPALIVE int studio_pack_make(int size, int fill, int leaveEmpty) {
    PackOptions options;
    options.size = IsPackSize(size) ? size : 256;
    options.fit = fill ? PackFit::kFill : PackFit::kInside;
    options.missing = leaveEmpty ? PackMissing::kLeaveEmpty : PackMissing::kPlaceholder;
    made = MakePack(pictures, placeholders, options);
    pictures.clear();
    return (int)made.files.size();
}

EMSCRIPTEN_KEEPALIVE int studio_pack_stations_with_picture() { return made.stationsWithPicture; }
EMSCRIPTEN_KEEPALIVE const char* studio_pack_file_name(int i) { return made.files[(size_t)i].name.c_str(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_pack_file_bytes(int i) { return (const uint8_t*)made.files[(size_t)i].bytes.data(); }
EMSCRIPTEN_KEEPALIVE int studio_pack_file_size(int i) { return (int)made.files[(size_t)i].bytes.size(); }
EMSCRIPTEN_KEEPALIVE const char* studio_pack_report() { return text.assign(PackReportText(made.report)).c_str(); }
EMSCRIPTEN_KEEPALIVE const char* studio_pack_summary() { return text.assign(PackSummary(made)).c_str(); }

// The plug-in's version from its identity record, which names the package.
EMSCRIPTEN_KEEPALIVE const char* studio_version() { return __GetModInfo()->version; }

} // extern "C"
