// Pictures into 8-bit RGBA: PNG through the project's PNG decoder, whatever else through the
// codecs of this build (codecs.h). Every picture's size is read from its header first and a
// picture that would need more than kPackMaxPixels is refused before anything is decoded.
#include <stdlib.h>
#include <string.h>

#include "game/png_decode.h"
#include "pack/codecs.h"
#include "pack/pack.h"
#include "report/report.h"

bool PictureSizeAllowed(uint64_t width, uint64_t height, std::string* error) {
    if (width == 0 || height == 0) {
        *error = "a picture of no pixels";
        return false;
    }
    if (width * height > (uint64_t)kPackMaxPixels) {
        *error = std::to_string(width) + "x" + std::to_string(height) +
                 " is more than 4096x4096 pixels' worth, which is all the pack maker decodes; scale it down first";
        return false;
    }
    return true;
}

static bool DecodePng(const std::string& bytes, Image* picture, std::string* error) {
    // The chunk walk names what is wrong with a broken file, which the decoder does not.
    LogoFacts facts = InspectLogo(bytes);
    if (facts.format == LogoFormat::kBrokenPng) {
        *error = "a broken PNG (" + facts.problem + ")";
        return false;
    }
    if (!PictureSizeAllowed(facts.width, facts.height, error)) return false;
    int width = 0, height = 0;
    uint8_t* pixels = nullptr;
    if (!DecodePngBytes((const uint8_t*)bytes.data(), bytes.size(), &width, &height, &pixels)) {
        *error = "a PNG the decoder cannot read";
        return false;
    }
    if ((uint32_t)width != facts.width || (uint32_t)height != facts.height) {
        free(pixels);
        *error = "a PNG whose pixels do not match its header";
        return false;
    }
    *picture = Image(width, height);
    memcpy(picture->rgba.data(), pixels, picture->rgba.size());
    free(pixels);
    return true;
}

bool DecodePicture(const std::string& bytes, int outputSize, PackFit fit, Image* picture, std::string* error) {
    const unsigned char* p = (const unsigned char*)bytes.data();
    size_t size = bytes.size();
    if (size == 0) {
        *error = "an empty file";
        return false;
    }
    if (size > (size_t)kPackMaxFileBytes) {
        *error = "larger than 64 MB, which no logo needs";
        return false;
    }
    if (size >= 8 && memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(bytes, picture, error);
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        // Scaled down as far as leaves the output's pixels: the side that the fit scales to the
        // square's size.
        return DecodeJpeg(bytes, outputSize, fit == PackFit::kFill, picture, error);
    }
    if (size >= 6 && (memcmp(p, "GIF87a", 6) == 0 || memcmp(p, "GIF89a", 6) == 0))
        return DecodeGifFirstFrame(bytes, picture, error);
    *error = "not a picture the pack maker reads (PNG, JPEG or GIF)";
    return false;
}
