// The logo-pack maker's reading and fitting fed any bytes as a picture: PNG through the
// project's decoder, JPEG through libjpeg-turbo, GIF through giflib, WebP through libwebp (with
// EXIF orientations and ICC profiles through lcms2), or nothing known. The last
// byte also picks the options (size, fill), so the project's picture fixtures serve as seeds
// as they are. Whatever the bytes, the picture is refused with a reason or becomes a size x size
// square whose fully transparent pixels carry no colour, the same twice, and encodes.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "pack/pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string bytes((const char*)data, size);
    uint8_t choice = data[size - 1];
    int outputSize = kPackSizes[choice % 3];
    PackFit fit = choice & 4 ? PackFit::kFill : PackFit::kInside;

    Image picture;
    std::string error;
    if (!DecodePicture(bytes, outputSize, fit, &picture, &error)) {
        if (error.empty()) abort(); // a refusal always says why
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        (uint64_t)picture.width * (uint64_t)picture.height > (uint64_t)kPackHeldPixels ||
        picture.rgba.size() != (size_t)picture.width * (size_t)picture.height * 4)
        abort();
    Image fitted = FitPicture(picture, outputSize, fit);
    if (fitted.width != outputSize || fitted.height != outputSize) abort();
    // A transparent pixel has a colour only beside a visible one, whose colour it carries for
    // the game's filtering (a picture of the output's size is kept as it is).
    bool kept = picture.width == outputSize && picture.height == outputSize;
    for (int y = 0; y < outputSize && !kept; ++y)
        for (int x = 0; x < outputSize; ++x) {
            const uint8_t* p = fitted.At(x, y);
            if (p[3] != 0 || !(p[0] | p[1] | p[2])) continue;
            bool beside = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    beside |= nx >= 0 && ny >= 0 && nx < outputSize && ny < outputSize && fitted.At(nx, ny)[3] != 0;
                }
            if (!beside) abort();
        }

    Image again;
    std::string secondError;
    if (!DecodePicture(bytes, outputSize, fit, &again, &secondError) || again.rgba != picture.rgba) abort();
    std::string png;
    if (!EncodePng(fitted, &png, &error)) abort();
    return 0;
}
