// The one PNG decoder of every build: libpng's full reader, the same code on the host, on 32-bit
// ARM and in WebAssembly. The substitute game's RtPNGImageRead, the logo report's verdicts and the
// tools' PNG reading all go through it, so "fills the slot" in a report means the slot fills.
//
// Samples are taken as the file stores them: no gAMA, sRGB or iCCP chunk is applied (game
// engines draw texture samples as stored), and a 16-bit sample becomes the nearest 8-bit one.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// The largest logo file that anything here reads. A file beyond it is refused by name before a
// byte of it is read: far more than any logo needs (a 1024 x 1024 picture of noise, stored
// without compression, is 4 MB), and it keeps a padded or runaway file from taking the memory.
enum : uint64_t { kLogoFileByteLimit = 16u << 20 };
// The widest and tallest picture decoded: 8192 x 8192 x 4 bytes is 256 MB of pixels.
enum : uint32_t { kPngSideLimit = 8192 };

struct PngPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba; // 8-bit RGBA, rows top to bottom
    bool alpha = false;        // the file has an alpha channel or a transparency chunk
    // The file's colour-space chunks that another reader might apply ("gAMA", "sRGB", "iCCP"),
    // in that order; empty for none.
    std::vector<std::string> colourChunks;
    int32_t gamma = 0; // the gAMA chunk's value x 100000 (45455 is sRGB's 1/2.2); 0 without one
    // What libpng put up with, one phrase each (an ancillary chunk dropped for a bad checksum).
    std::vector<std::string> warnings;
    // Set when decoding failed only because the picture is wider or taller than the side limit.
    bool beyondSideLimit = false;
    bool grey = false;        // the file stores grey samples (expanded to RGB all the same)
    bool interlaced = false;
    std::string iccProfile;   // the iCCP chunk's profile, inflated; empty for none
    std::string exif;         // the eXIf chunk's TIFF structure; empty for none
};

// A PNG read a row at a time, for a reader that holds less than the whole picture. begin is
// called once the header is read (picture's fields but rgba are set by then) and returns false,
// with a reason, to stop; it may instead hand over a buffer of width x height x 4 bytes to be
// filled whole, which an interlaced picture needs. Otherwise row is called for each row, top to
// bottom, with 8-bit RGBA that it may change.
struct PngRowReader {
    std::function<bool(const PngPicture& picture, uint8_t** whole, std::string* reason)> begin;
    std::function<void(uint32_t y, uint8_t* rgba)> row;
};
// As DecodePng, but the pixels go to reader, and sides up to sideLimit are read.
bool DecodePngRows(const void* bytes, size_t size, uint32_t sideLimit, const PngRowReader& reader,
                   PngPicture* picture, std::string* reason);

// Decodes a whole PNG file's bytes. On failure picture is left empty (but beyondSideLimit) and
// reason says what is
// wrong in a phrase ("bad checksum in its IDAT chunk", "a signature damaged by a text-mode copy
// ..."), without the file's name.
bool DecodePng(const void* bytes, size_t size, PngPicture* picture, std::string* reason);

// True when the first bytes are a PNG signature, or one that a text-mode copy damaged.
bool LooksLikePng(const void* bytes, size_t size);

// Reads a logo file whole with bounded memory. Fails, with a phrase naming what is wrong but
// not the file, for a name that is not a regular file (a FIFO, a device, a folder; links
// followed), for a file larger than kLogoFileByteLimit (before reading it) and for a read error.
// missing is set when the failure is that nothing has this name. A reader of other files than
// logos (the pack maker's pictures) gives its own limit.
bool ReadLogoFile(const char* path, std::string* bytes, std::string* reason, bool* missing = nullptr,
                  uint64_t limit = kLogoFileByteLimit);

// The phrase for a file of `size` bytes beyond the limit (kLogoFileByteLimit).
std::string LogoTooLargeReason(uint64_t size, uint64_t limit = kLogoFileByteLimit);
