// The pack's PNG files through stb_image_write, for the browser studio's build, which has no
// libpng. It writes the same kind of file: 8-bit RGBA, non-interlaced.
#include <stdlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "pack/pack.h"

bool EncodePng(const Image& picture, std::string* png, std::string* error) {
    int size = 0;
    unsigned char* bytes =
        stbi_write_png_to_mem(picture.rgba.data(), picture.width * 4, picture.width, picture.height, 4, &size);
    if (!bytes) {
        *error = "cannot encode: out of memory";
        return false;
    }
    png->assign((const char*)bytes, (size_t)size);
    STBIW_FREE(bytes);
    return true;
}
