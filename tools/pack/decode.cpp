// Pictures into 8-bit RGBA: PNG through the project's one PNG decoder, whatever else through
// the codecs of this build (codecs.h). Every picture's size is read from its header first and a
// picture that would need more than kPackMaxPixels is refused before anything is decoded.
#include <stdlib.h>
#include <string.h>

#include "game/png_decode.h"
#include "pack/codecs.h"
#include "pack/pack.h"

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

static uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static bool DecodePngPicture(const std::string& bytes, Image* picture, std::string* error) {
    // The size from the header chunk first, so that nothing too large is decoded; a file
    // without one is the decoder's to name.
    const unsigned char* p = (const unsigned char*)bytes.data();
    if (bytes.size() >= 24 && memcmp(p + 12, "IHDR", 4) == 0 &&
        !PictureSizeAllowed(BigEndian32(p + 16), BigEndian32(p + 20), error))
        return false;
    PngPicture decoded;
    std::string reason;
    if (!DecodePng(bytes.data(), bytes.size(), &decoded, &reason)) {
        *error = "a broken PNG (" + reason + ")";
        return false;
    }
    if (!PictureSizeAllowed(decoded.width, decoded.height, error)) return false;
    *picture = Image((int)decoded.width, (int)decoded.height);
    picture->rgba = std::move(decoded.rgba);
    return true;
}

static bool DecodeAnyPicture(const std::string& bytes, int outputSize, PackFit fit, Image* picture, std::string* error,
                             int* jpegWidth, int* jpegHeight) {
    const unsigned char* p = (const unsigned char*)bytes.data();
    size_t size = bytes.size();
    if (size == 0) {
        *error = "an empty file";
        return false;
    }
    if (size > kLogoFileByteLimit) {
        *error = LogoTooLargeReason(size);
        return false;
    }
    if (LooksLikePng(p, size)) return DecodePngPicture(bytes, picture, error);
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        // Scaled down as far as leaves the output's pixels: the side that the fit scales to the
        // square's size.
        return DecodeJpeg(bytes, outputSize, fit == PackFit::kFill, picture, error, jpegWidth, jpegHeight);
    }
    if (size >= 6 && (memcmp(p, "GIF87a", 6) == 0 || memcmp(p, "GIF89a", 6) == 0))
        return DecodeGifFirstFrame(bytes, picture, error);
    *error = "not a picture the pack maker reads (PNG, JPEG or GIF)";
    return false;
}

bool DecodePicture(const std::string& bytes, int outputSize, PackFit fit, Image* picture, std::string* error,
                   int* ownWidth, int* ownHeight) {
    int width = 0, height = 0;
    bool decoded = DecodeAnyPicture(bytes, outputSize, fit, picture, error, &width, &height);
    if (decoded && ownWidth) *ownWidth = width ? width : picture->width;
    if (decoded && ownHeight) *ownHeight = height ? height : picture->height;
    return decoded;
}
