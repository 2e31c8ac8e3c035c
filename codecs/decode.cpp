// Pictures into 8-bit RGBA, upright and in sRGB: PNG through the project's one PNG decoder,
// whatever else through the codecs of this build (codecs.h). Every picture's size is read from
// its header first and a picture of more than kPackMaxPixels is refused before anything is
// decoded; a larger one than kPackHeldPixels is decoded shrunk.
#include <stdlib.h>
#include <string.h>

#include "codecs/codecs.h"
#include "codecs/picture.h"
#include "codecs/png_decode.h"

bool PictureSizeAllowed(uint64_t width, uint64_t height, std::string* error) {
    if (width == 0 || height == 0) {
        *error = "a picture of no pixels";
        return false;
    }
    if (width * height > (uint64_t)kPackMaxPixels) {
        *error = std::to_string(width) + "x" + std::to_string(height) +
                 " is more than 100 megapixels, which is all the pack maker reads; scale it down first";
        return false;
    }
    return true;
}

int ShrinkFactor(uint64_t width, uint64_t height) {
    int factor = 1;
    while (((width + factor - 1) / factor) * ((height + factor - 1) / factor) > (uint64_t)kPackHeldPixels) ++factor;
    return factor;
}

std::string PictureFactWords(const PictureFacts& facts) {
    std::string words;
    if (facts.orientation > 1)
        words += ", turned upright (EXIF orientation " + std::to_string(facts.orientation) + ")";
    if (!facts.profile.empty()) words += ", colours converted to sRGB from its profile '" + facts.profile + "'";
    if (!facts.profileUnused.empty()) words += ", " + facts.profileUnused;
    if (facts.animated) words += ", the first frame of its animation";
    return words;
}

namespace {

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// An animated PNG has an acTL chunk before its image data; libpng reads its first frame (or the
// still picture shown where animations are not).
bool PngIsAnimated(const std::string& bytes) {
    const unsigned char* p = (const unsigned char*)bytes.data();
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t length = BigEndian32(p + at);
        if (memcmp(p + at + 4, "acTL", 4) == 0) return true;
        if (memcmp(p + at + 4, "IDAT", 4) == 0 || length > bytes.size()) return false;
        at += 12 + (size_t)length;
    }
    return false;
}

bool DecodePngPicture(const std::string& bytes, Image* picture, std::string* error, PictureFacts* facts) {
    // The size from the header chunk first, so that nothing too large is decoded; a file
    // without one is the decoder's to name.
    const unsigned char* p = (const unsigned char*)bytes.data();
    if (bytes.size() >= 24 && memcmp(p + 12, "IHDR", 4) == 0 &&
        !PictureSizeAllowed(BigEndian32(p + 16), BigEndian32(p + 20), error))
        return false;
    Image whole;
    RowShrinker shrinker;
    ColourConversion colour;
    PngRowReader reader;
    bool refusedHere = false; // by the size, not for a broken file
    reader.begin = [&](const PngPicture& header, uint8_t** into, std::string* reason) {
        refusedHere = true;
        if (!PictureSizeAllowed(header.width, header.height, reason)) return false;
        StartColourConversion((const uint8_t*)header.iccProfile.data(), header.iccProfile.size(),
                              header.grey ? ProfileInput::kGreyRgba : ProfileInput::kRgba, &colour);
        int factor = ShrinkFactor(header.width, header.height);
        if (factor == 1) {
            refusedHere = false;
            whole = Image((int)header.width, (int)header.height);
            *into = whole.rgba.data();
            return true;
        }
        if (header.interlaced) {
            // Its rows come in seven passes over the whole picture, which must all be held.
            *reason = "an interlaced PNG of " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                      ", too large to read within the pack maker's memory: save it non-interlaced (or smaller)";
            return false;
        }
        refusedHere = false;
        StartShrinking(&shrinker, (int)header.width, (int)header.height, factor);
        return true;
    };
    reader.row = [&](uint32_t, uint8_t* rgba) {
        if (colour.transform) ConvertRow(colour, rgba, rgba, shrinker.width);
        ShrinkRow(&shrinker, rgba);
    };
    PngPicture header;
    std::string reason;
    bool read = DecodePngRows(bytes.data(), bytes.size(), (uint32_t)kPackMaxPixels, reader, &header, &reason);
    if (!read) {
        EndColourConversion(&colour);
        // A refusal by the size is said as it is; the decoder's words are a broken file's.
        *error = refusedHere ? reason : "a broken PNG (" + reason + ")";
        return false;
    }
    if (shrinker.factor == 1 && colour.transform)
        for (int y = 0; y < whole.height; ++y) ConvertRow(colour, whole.At(0, y), whole.At(0, y), whole.width);
    facts->profile = colour.transform ? colour.description : "";
    facts->profileUnused = colour.unused;
    EndColourConversion(&colour);
    int orientation = header.exif.empty() ? 1 : ExifOrientation((const uint8_t*)header.exif.data(), header.exif.size());
    *picture = Upright(shrinker.factor == 1 ? std::move(whole) : std::move(shrinker.out), orientation);
    facts->orientation = orientation;
    bool turned = orientation >= 5 && orientation <= 8;
    facts->ownWidth = (int)(turned ? header.height : header.width);
    facts->ownHeight = (int)(turned ? header.width : header.height);
    facts->animated = PngIsAnimated(bytes);
    return true;
}

bool DecodeAnyPicture(const std::string& bytes, int outputSize, PackFit fit, Image* picture, std::string* error,
                      PictureFacts* facts) {
    const unsigned char* p = (const unsigned char*)bytes.data();
    size_t size = bytes.size();
    if (size == 0) {
        *error = "an empty file";
        return false;
    }
    if (size > kPackFileByteLimit) {
        *error = LogoTooLargeReason(size, kPackFileByteLimit);
        return false;
    }
    if (LooksLikePng(p, size)) return DecodePngPicture(bytes, picture, error, facts);
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        // Scaled down as far as leaves the output's pixels: the side that the fit scales to the
        // square's size.
        return DecodeJpeg(bytes, outputSize, fit == PackFit::kFill, picture, error, facts);
    }
    if (size >= 6 && (memcmp(p, "GIF87a", 6) == 0 || memcmp(p, "GIF89a", 6) == 0))
        return DecodeGifFirstFrame(bytes, picture, error, facts);
    if (size >= 12 && memcmp(p, "RIFF", 4) == 0 && memcmp(p + 8, "WEBP", 4) == 0)
        return DecodeWebp(bytes, picture, error, facts);
    *error = "not a picture the pack maker reads (PNG, JPEG, GIF or WebP)";
    return false;
}

} // namespace

bool DecodePicture(const std::string& bytes, int outputSize, PackFit fit, Image* picture, std::string* error,
                   PictureFacts* facts) {
    PictureFacts found;
    bool decoded = DecodeAnyPicture(bytes, outputSize, fit, picture, error, &found);
    if (!decoded) return false;
    if (found.ownWidth == 0) found.ownWidth = picture->width;
    if (found.ownHeight == 0) found.ownHeight = picture->height;
    if (facts) *facts = found;
    return true;
}
