// Decodes a PNG file into 8-bit RGBA pixels (malloc'ed, rows top to bottom); false for a missing,
// unreadable or broken file.
#pragma once

#include <stdint.h>

bool DecodePngFile(const char* path, int* width, int* height, uint8_t** pixels);
