// The logo-pack maker in the studio, a WebAssembly module of its own (studio-pack.js/.wasm) that
// the page loads once pictures are brought: the page hands over the modder's pictures (the
// file's bytes of every kind the pack maker reads, decoded here by the command line's own code
// and libraries; an SVG or AVIF as the pixels the browser decoded, or the reason it could not),
// then makes the pack and reads back its files and report.
#include <emscripten/emscripten.h>
#include <string.h>

#include <string>
#include <vector>

#include "codecs/codecs.h"
#include "codecs/png_decode.h"
#include "display/station_table.h"
#include "pack/pack.h"

namespace {

std::vector<PackPicture> pictures;
// For each picture, the page's slot of its file's bytes (or of the pixels the browser decoded),
// taken only when the pack maker reaches it, or -1: so the module holds one picture at a time,
// as the command line does, however many the modder brings.
std::vector<int> pageSlots;
std::vector<std::string> placeholders(kStationCount);
PackResult made;
std::string text;

// The page's Module.packSlot(slot): the bytes it holds there.
EM_JS(int, PageSlotSize, (int slot), { return Module.packSlot(slot).length; });
EM_JS(void, PageSlotCopy, (int slot, void* into), { HEAPU8.set(Module.packSlot(slot), into); });

PackPicture PictureAt(size_t i) {
    PackPicture picture = pictures[i];
    const int slot = pageSlots[i];
    if (slot < 0) return picture;
    const size_t size = (size_t)PageSlotSize(slot);
    if (!picture.decoded) {
        picture.bytes.resize(size);
        if (size) PageSlotCopy(slot, &picture.bytes[0]);
    } else if (size == (size_t)picture.pixels.width * (size_t)picture.pixels.height * 4) {
        picture.pixels = Image(picture.pixels.width, picture.pixels.height);
        PageSlotCopy(slot, picture.pixels.rgba.data());
    } else {
        picture.error = "the browser's pixels of it are not of its size";
    }
    return picture;
}

void Add(PackPicture picture, int slot = -1) {
    pictures.push_back(std::move(picture));
    pageSlots.push_back(slot);
}

} // namespace

extern "C" {

// Forgets the pictures of an earlier pack.
EMSCRIPTEN_KEEPALIVE void studio_pack_clear() {
    pictures.clear();
    pageSlots.clear();
}

// A picture whose file's bytes the page holds in Module.packSlot(slot), decoded when the pack
// maker reaches it.
EMSCRIPTEN_KEEPALIVE void studio_pack_add_file(const char* name, int slot) {
    PackPicture picture;
    picture.name = name;
    Add(std::move(picture), slot);
}

// The most pixels a picture may have; a larger one is handed over without its pixels, and refused.
EMSCRIPTEN_KEEPALIVE double studio_pack_max_pixels() { return (double)kPackHeldPixels; }

// A picture the browser decoded: width x height straight (not premultiplied) RGBA pixels, given
// now (rgba) or, with rgba null, held by the page in Module.packSlot(slot) till the pack maker
// reaches it.
EMSCRIPTEN_KEEPALIVE void studio_pack_add_pixels(const char* name, int width, int height, const uint8_t* rgba, int slot) {
    PackPicture picture;
    picture.name = name;
    picture.decoded = true;
    bool allowed = PictureSizeAllowed((uint64_t)(width > 0 ? width : 0), (uint64_t)(height > 0 ? height : 0), &picture.error);
    if (allowed && rgba) {
        picture.pixels = Image(width, height);
        memcpy(picture.pixels.rgba.data(), rgba, picture.pixels.rgba.size());
    } else if (allowed && slot >= 0) {
        picture.pixels.width = width;
        picture.pixels.height = height;
    } else if (allowed) {
        picture.error = "the browser gave no pixels of it";
    }
    Add(std::move(picture), allowed && !rgba ? slot : -1);
}

// A picture that could not be read, and why.
EMSCRIPTEN_KEEPALIVE void studio_pack_add_refusal(const char* name, const char* reason) {
    PackPicture picture;
    picture.name = name;
    picture.error = reason;
    Add(std::move(picture));
}

// Gives the picture handed over last to a station row by hand, whatever its name.
EMSCRIPTEN_KEEPALIVE void studio_pack_station(int row) {
    if (!pictures.empty()) pictures.back().station = row >= 0 && row < kStationCount ? row : -1;
}

// The station row a picture's name is for (the pack maker's own rule), or -1: the pack panel's
// slots show which picture a station takes.
EMSCRIPTEN_KEEPALIVE int studio_pack_match(const char* name) { return MatchStation(name); }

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
    made = MakePack(pictures.size(), PictureAt, placeholders, options);
    studio_pack_clear();
    return (int)made.files.size();
}

EMSCRIPTEN_KEEPALIVE int studio_pack_stations_with_picture() { return made.stationsWithPicture; }
EMSCRIPTEN_KEEPALIVE const char* studio_pack_file_name(int i) { return made.files[(size_t)i].name.c_str(); }
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_pack_file_bytes(int i) { return (const uint8_t*)made.files[(size_t)i].bytes.data(); }
EMSCRIPTEN_KEEPALIVE int studio_pack_file_size(int i) { return (int)made.files[(size_t)i].bytes.size(); }
EMSCRIPTEN_KEEPALIVE const char* studio_pack_report() { return text.assign(PackReportText(made.report)).c_str(); }
EMSCRIPTEN_KEEPALIVE const char* studio_pack_summary() { return text.assign(PackSummary(made)).c_str(); }

} // extern "C"
