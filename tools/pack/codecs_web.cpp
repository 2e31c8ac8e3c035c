// The browser studio's build, until its WebAssembly builds of libjpeg-turbo, giflib, libwebp and
// lcms2 are linked: the page decodes JPEG, GIF and WebP with the browser's own decoders
// (createImageBitmap) and hands their pixels over, so these are reached only with bytes the page
// sent by mistake, and a PNG's profile is not applied.
#include "pack/codecs.h"

bool DecodeJpeg(const std::string&, int, bool, Image*, std::string* error, PictureFacts*) {
    *error = "a JPEG, which the studio hands to the browser to decode";
    return false;
}

bool DecodeGifFirstFrame(const std::string&, Image*, std::string* error, PictureFacts*) {
    *error = "a GIF, which the studio hands to the browser to decode";
    return false;
}

bool DecodeWebp(const std::string&, Image*, std::string* error, PictureFacts*) {
    *error = "a WebP, which the studio hands to the browser to decode";
    return false;
}

void StartColourConversion(const uint8_t*, size_t, ProfileInput input, ColourConversion* conversion) {
    *conversion = ColourConversion();
    conversion->input = input;
}

void ConvertRow(const ColourConversion&, const uint8_t*, uint8_t*, int) {}

void EndColourConversion(ColourConversion* conversion) { conversion->transform = nullptr; }
