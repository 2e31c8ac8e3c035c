#include "image/png_io.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <png.h>

bool WritePngFile(const std::string& path, const Image& image, bool withAlpha, std::string* error) {
    png_image info;
    memset(&info, 0, sizeof(info));
    info.version = PNG_IMAGE_VERSION;
    info.width = (png_uint_32)image.width;
    info.height = (png_uint_32)image.height;
    info.format = PNG_FORMAT_RGBA;
    if (withAlpha) {
        if (png_image_write_to_file(&info, path.c_str(), 0, image.rgba.data(), 0, nullptr)) return true;
    } else {
        std::vector<uint8_t> rgb((size_t)image.width * (size_t)image.height * 3);
        for (size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) memcpy(&rgb[j], &image.rgba[i], 3);
        info.format = PNG_FORMAT_RGB;
        if (png_image_write_to_file(&info, path.c_str(), 0, rgb.data(), 0, nullptr)) return true;
    }
    *error = path + ": cannot write: " + info.message;
    return false;
}

bool ReadPngFile(const std::string& path, Image* image, std::string* error) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) {
        *error = path + ": cannot read: " + strerror(errno);
        return false;
    }
    unsigned char signature[8] = {};
    size_t got = fread(signature, 1, sizeof(signature), file);
    fclose(file);
    if (got != sizeof(signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
        *error = path + ": not a PNG image";
        return false;
    }
    png_image info;
    memset(&info, 0, sizeof(info));
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&info, path.c_str())) {
        *error = path + ": broken PNG image: " + info.message;
        return false;
    }
    info.format = PNG_FORMAT_RGBA;
    Image read((int)info.width, (int)info.height);
    if (!png_image_finish_read(&info, nullptr, read.rgba.data(), 0, nullptr)) {
        *error = path + ": broken PNG image: " + info.message;
        png_image_free(&info);
        return false;
    }
    *image = std::move(read);
    return true;
}
