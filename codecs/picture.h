// A modder's picture into pixels and a logo into PNG bytes: what the pack maker's decoders
// (codecs.h, decode.cpp) and encoder give it, and the bounds they keep. Bytes in, pixels out.
#pragma once

#include <stdint.h>

#include <string>

#include "codecs/rgba_image.h"

// How a picture is fitted into the logo's square; decoding asks it how far a large picture may
// be decoded scaled down.
enum class PackFit {
    kInside, // the whole picture inside the square, centred on transparency
    kFill,   // the square filled, the picture's longer side cropped evenly
};

// A picture is read when its file has at most kPackFileByteLimit bytes and its header at most
// kPackMaxPixels pixels (a 100-megapixel photo). What is held of it decoded is at most
// kPackHeldPixels (64 MB as 8-bit RGBA), so that any such picture becomes a logo within 256 MB:
// a JPEG decodes scaled down by 2, 4 or 8 where that still leaves enough pixels for the output,
// a larger PNG, GIF or WebP is shrunk by a whole factor as its rows are read. The logo files the
// plug-in reads keep their own, smaller bounds (png_decode.h).
enum : uint64_t { kPackFileByteLimit = 64u << 20 };
enum { kPackMaxPixels = 100 * 1000 * 1000, kPackHeldPixels = 4096 * 4096 };

// What decoding found out beside the pixels, for the report's line of the logo.
struct PictureFacts {
    int ownWidth = 0, ownHeight = 0; // the picture's own size, as a viewer shows it (upright)
    int orientation = 1;             // the EXIF orientation it was turned upright from (1: none)
    bool animated = false;           // an animation, of which the first frame was used
    std::string profile;             // the ICC profile converted to sRGB, by its own name
    std::string profileUnused;       // why a profile it has was not applied
};

// The facts in words for the report, each after ", " ("turned upright (EXIF orientation 6),
// colours converted to sRGB from its profile 'Adobe RGB (1998)'"); empty when there is none.
std::string PictureFactWords(const PictureFacts& facts);

// Decodes a picture's bytes into 8-bit RGBA, upright and in sRGB, refusing what is broken, of
// an unknown kind or beyond the bounds above, with the reason. outputSize and fit say how far a
// large picture may be decoded scaled down. facts, when given, gets what the report says of it.
bool DecodePicture(const std::string& bytes, int outputSize, PackFit fit, Image* picture, std::string* error,
                   PictureFacts* facts = nullptr);

// The picture as an 8-bit RGBA, non-interlaced PNG.
bool EncodePng(const Image& picture, std::string* png, std::string* error);
