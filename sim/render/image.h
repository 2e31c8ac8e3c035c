// An 8-bit RGBA picture, rows top to bottom, with the few operations the renderer and the
// preview's outputs share.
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

// Composites the colour (channels 0-255) with opacity a (0-1) over the pixel: the usual "over"
// operation, which on an opaque pixel is c x a + d x (1 - a). Results are rounded to nearest.
void BlendOver(uint8_t* pixel, float r, float g, float b, float a);

// Fills the whole picture with one colour.
void FillImage(Image& image, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

// Area-averaged reduction to width x height (each output pixel is the mean of the source area it
// covers); also serves for enlargement by a whole factor, though nothing here needs that.
Image ScaleImage(const Image& source, int width, int height);

// Copies source into target with its top left corner at (x, y), clipped to the target.
void BlitImage(Image& target, const Image& source, int x, int y);
