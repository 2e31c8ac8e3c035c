// An 8-bit RGBA picture, rows top to bottom: what the decoders give, the encoder takes, and the
// substitute game's renderer and the tools draw on.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba((size_t)w * (size_t)h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[((size_t)y * (size_t)width + (size_t)x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[((size_t)y * (size_t)width + (size_t)x) * 4]; }
};
