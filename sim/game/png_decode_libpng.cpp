// PNG decoding with libpng, for the host builds.
#include <png.h>
#include <stdlib.h>

#include "game/png_decode.h"

// Finishes a read begun on image: the pixels as 8-bit RGBA into a malloc'ed buffer.
static bool FinishRead(png_image& image, int* width, int* height, uint8_t** pixels) {
    // The begin call left the file's own layout in format; asking for RGBA must come before
    // PNG_IMAGE_SIZE, which is worked out from it: 3 x 2 pixels give 3 * 4 * 2 = 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    size_t size = PNG_IMAGE_SIZE(image);
    uint8_t* buffer = (uint8_t*)malloc(size);
    if (!buffer) {
        png_image_free(&image);
        return false;
    }
    // Stride 0 means tightly packed rows. The outputs are written only after success, so a failed
    // read leaves them alone.
    if (!png_image_finish_read(&image, nullptr, buffer, 0, nullptr)) {
        free(buffer);
        png_image_free(&image);
        return false;
    }
    *width = (int)image.width;
    *height = (int)image.height;
    *pixels = buffer;
    return true;
}

bool DecodePngFile(const char* path, int* width, int* height, uint8_t** pixels) {
    png_image image = {};
    // The begin calls refuse an image whose version is not set.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    return FinishRead(image, width, height, pixels);
}

bool DecodePngBytes(const uint8_t* bytes, size_t size, int* width, int* height, uint8_t** pixels) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    return FinishRead(image, width, height, pixels);
}
