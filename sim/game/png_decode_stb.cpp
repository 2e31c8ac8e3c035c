// PNG decoding with stb_image, for builds without libpng (the 32-bit ARM build).
#include <stdlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FAILURE_STRINGS
#include <stb/stb_image.h>

#include "game/png_decode.h"

bool DecodePngFile(const char* path, int* width, int* height, uint8_t** pixels) {
    int channels = 0;
    stbi_uc* data = stbi_load(path, width, height, &channels, 4);
    if (!data) return false;
    *pixels = data; // stb_image allocates with malloc
    return true;
}

bool DecodePngBytes(const uint8_t* bytes, size_t size, int* width, int* height, uint8_t** pixels) {
    if (size > 0x7fffffff) return false;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, (int)size, width, height, &channels, 4);
    if (!data) return false;
    *pixels = data;
    return true;
}
