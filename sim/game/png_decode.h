// The one PNG decoder of every build: libpng's full reader, the same code on the host, on 32-bit
// ARM and in WebAssembly. The substitute game's RtPNGImageRead, the logo report's verdicts and the
// tools' PNG reading all go through it, so "fills the slot" in a report means the slot fills.
//
// Samples are taken as the file stores them: no gAMA, sRGB or iCCP chunk is applied (game
// engines draw texture samples as stored), and a 16-bit sample becomes the nearest 8-bit one.
#pragma once

#include <stddef.h>
#include <stdint.h>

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
    // Set when decoding failed only because the picture is wider or taller than kPngSideLimit.
    bool beyondSideLimit = false;
};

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
// missing is set when the failure is that nothing has this name.
bool ReadLogoFile(const char* path, std::string* bytes, std::string* reason, bool* missing = nullptr);

// The phrase for a file of `size` bytes beyond kLogoFileByteLimit.
std::string LogoTooLargeReason(uint64_t size);
