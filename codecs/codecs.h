// The pack maker's decoders besides PNG's, and the steps every decoder shares: the size bound,
// shrinking a large picture as its rows arrive, the EXIF orientation and the ICC profile.
// Bytes in, pixels out: nothing here touches a file, so the studio's module, which compiles the
// same sources against the same libraries built from their Debian sources (libjpeg-turbo,
// giflib, libwebp, lcms2), gives the same pixels as the command line.
// codecs_host.cpp and codec_webp.cpp hold the decoders, colour.cpp the colour conversion.
#pragma once

#include <stdint.h>

#include <string>

#include "codecs/rgba_image.h"
#include "codecs/picture.h"

// False with a reason when a picture of width x height is beyond kPackMaxPixels.
bool PictureSizeAllowed(uint64_t width, uint64_t height, std::string* error);

// The smallest whole factor that shrinks width x height to at most kPackHeldPixels.
int ShrinkFactor(uint64_t width, uint64_t height);

// A picture that arrives a row at a time, top to bottom, shrunk by a whole factor on each side
// as it comes: each output pixel averages its factor x factor block (fewer at the right and
// bottom edges) in linear light with premultiplied alpha, as fitting does. Only the output and
// one row of sums are held.
struct RowShrinker {
    int width = 0, height = 0, factor = 1;
    int rowsIn = 0;
    std::vector<float> sums; // one output row's premultiplied linear sums, 4 per pixel
    Image out;
};
void StartShrinking(RowShrinker* shrinker, int width, int height, int factor);
void ShrinkRow(RowShrinker* shrinker, const uint8_t* rgba);

// The orientation (1-8) that an EXIF block gives, or 1. exif is a TIFF structure ("II*\0" or
// "MM\0*" and its IFDs), with or without JPEG's "Exif\0\0" in front. Written here rather than
// taken from libexif: the one tag needed is a few lines, and the browser's build then needs no
// further library.
int ExifOrientation(const uint8_t* exif, size_t size);
// The picture turned and mirrored as EXIF orientation says, so that it stands as a browser
// shows it (2 mirrored, 3 turned half round, 4 flipped, 5 transposed, 6 turned a quarter
// clockwise, 7 transversed, 8 a quarter anticlockwise); 1 and unknown values keep it as it is.
Image Upright(Image picture, int orientation);

// The colours an ICC profile describes, as the decoder hands them over.
enum class ProfileInput {
    kRgba,     // RGBA rows
    kGreyRgba, // RGBA rows of a grey picture (R = G = B): the profile is a grey one
    kCmyk,     // CMYK rows as Adobe's JPEGs store them (inverted: 255 is no ink)
};
// A conversion of one picture's colours from its profile into sRGB. Empty when there is no
// profile, when it does not describe the picture's colours or when lcms2 cannot read it: the
// picture is then taken as sRGB (a CMYK one by the naive formula), and `unused` says why.
struct ColourConversion {
    void* transform = nullptr; // lcms2's, freed by EndColourConversion
    ProfileInput input = ProfileInput::kRgba;
    std::string description;   // the profile's own name ("Adobe RGB (1998)")
    std::string unused;        // why a profile the picture has is not applied
};
// Prepares the conversion from the ICC profile's bytes; no profile (size 0) leaves it empty.
void StartColourConversion(const uint8_t* profile, size_t size, ProfileInput input, ColourConversion* conversion);
// One row of width pixels into sRGB: from `in` (RGBA or CMYK as the input says) into the colour
// bytes of `out`, RGBA, whose alpha is kept. in and out may be the same row for RGBA input.
void ConvertRow(const ColourConversion& conversion, const uint8_t* in, uint8_t* out, int width);
void EndColourConversion(ColourConversion* conversion);

// A JPEG into RGBA, upright and in sRGB. It decodes scaled down by 2, 4 or 8 while the side
// that fitting maps to the output (the longer one, or with fill the shorter one) keeps at least
// outputSize pixels.
bool DecodeJpeg(const std::string& bytes, int outputSize, bool fill, Image* picture, std::string* error,
                PictureFacts* facts);

// The first frame of a GIF into RGBA, on its logical screen, transparent where the frame is not.
bool DecodeGifFirstFrame(const std::string& bytes, Image* picture, std::string* error, PictureFacts* facts);

// A WebP (the first frame of an animated one, on its canvas) into RGBA, upright and in sRGB.
bool DecodeWebp(const std::string& bytes, Image* picture, std::string* error, PictureFacts* facts);
