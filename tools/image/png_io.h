// PNG files: written through libpng, read through the one decoder (codecs/png_decode.h).
#pragma once

#include <string>

#include "render/image.h"

// Writes the picture as 8-bit RGBA, or RGB when withAlpha is false. On failure returns false with
// a message naming the file in error.
bool WritePngFile(const std::string& path, const Image& image, bool withAlpha, std::string* error);

// Reads a PNG of at most kLogoFileByteLimit bytes into 8-bit RGBA, samples as stored. On failure
// returns false with a message naming the file.
bool ReadPngFile(const std::string& path, Image* image, std::string* error);
