// The pack's PNG files through libpng's writer, for the host builds.
#include <string.h>

#include <png.h>

#include "codecs/picture.h"

bool EncodePng(const Image& picture, std::string* png, std::string* error) {
    png_image info;
    memset(&info, 0, sizeof(info));
    info.version = PNG_IMAGE_VERSION;
    info.width = (png_uint_32)picture.width;
    info.height = (png_uint_32)picture.height;
    info.format = PNG_FORMAT_RGBA; // 8-bit RGBA, and libpng's writer never interlaces
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(info, size, 0, picture.rgba.data(), 0, nullptr)) {
        *error = std::string("cannot encode: ") + info.message;
        return false;
    }
    png->resize(size);
    if (!png_image_write_to_memory(&info, &(*png)[0], &size, 0, picture.rgba.data(), 0, nullptr)) {
        *error = std::string("cannot encode: ") + info.message;
        return false;
    }
    png->resize(size);
    return true;
}
