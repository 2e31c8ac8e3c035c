// Decodes a PNG file into 8-bit RGBA pixels (malloc'ed, rows top to bottom); false for a missing,
// unreadable or broken file.
#pragma once

#include <stddef.h>
#include <stdint.h>

bool DecodePngFile(const char* path, int* width, int* height, uint8_t** pixels);

// The same for a PNG file's bytes in memory (a logo pack's pictures, handed over by a front end).
bool DecodePngBytes(const uint8_t* bytes, size_t size, int* width, int* height, uint8_t** pixels);
