/*
 * Moves pictures between an Image and PNG files: writing goes through libpng's simplified API,
 * reading through ReadLogoFile and DecodePng. Both directions report failure by returning false
 * with the path and a reason in *error.
 */
#include "image/png_io.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <png.h>

#include "codecs/png_decode.h"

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
        // Drops every fourth byte, the alpha: pixel 2 goes from offset 8 to offset 6.
        for (size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) memcpy(&rgb[j], &image.rgba[i], 3);
        info.format = PNG_FORMAT_RGB;
        if (png_image_write_to_file(&info, path.c_str(), 0, rgb.data(), 0, nullptr)) return true;
    }
    *error = path + ": cannot write: " + info.message;
    return false;
}

bool ReadPngFile(const std::string& path, Image* image, std::string* error) {
    std::string bytes, reason;
    PngPicture picture;
    // Decoding runs only if the file was read, and *image is assigned after both succeed, so a
    // failure leaves it untouched.
    if (!ReadLogoFile(path.c_str(), &bytes, &reason) || !DecodePng(bytes.data(), bytes.size(), &picture, &reason)) {
        *error = path + ": " + reason;
        return false;
    }
    Image read((int)picture.width, (int)picture.height);
    read.rgba = std::move(picture.rgba);
    *image = std::move(read);
    return true;
}
