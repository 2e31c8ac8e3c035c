// PNG files through libpng.
#pragma once

#include <string>

#include "render/image.h"

// Writes the picture as 8-bit RGBA, or RGB when withAlpha is false. On failure returns false with
// a message naming the file in error.
bool WritePngFile(const std::string& path, const Image& image, bool withAlpha, std::string* error);

// Reads any PNG into 8-bit RGBA. On failure returns false with a message naming the file.
bool ReadPngFile(const std::string& path, Image* image, std::string* error);
