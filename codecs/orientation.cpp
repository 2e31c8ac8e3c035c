// A photo's EXIF orientation: cameras store the sensor's rows as they come and say in one tag
// how the picture is to be turned, which every browser and viewer applies.
#include <string.h>

#include "codecs/codecs.h"

namespace {

// The TIFF structure's numbers in its own byte order, read only inside its bytes.
struct Tiff {
    const uint8_t* bytes;
    size_t size;
    bool bigEndian;

    bool Has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    unsigned Short(size_t at) const {
        return bigEndian ? (unsigned)bytes[at] << 8 | bytes[at + 1] : (unsigned)bytes[at + 1] << 8 | bytes[at];
    }
    uint32_t Long(size_t at) const {
        return bigEndian ? (uint32_t)Short(at) << 16 | Short(at + 2) : (uint32_t)Short(at + 2) << 16 | Short(at);
    }
};

} // namespace

int ExifOrientation(const uint8_t* exif, size_t size) {
    if (size >= 6 && memcmp(exif, "Exif\0\0", 6) == 0) exif += 6, size -= 6;
    if (size < 8) return 1;
    Tiff tiff = {exif, size, exif[0] == 'M'};
    if (!(memcmp(exif, "II*\0", 4) == 0 || memcmp(exif, "MM\0*", 4) == 0)) return 1;
    // The first IFD holds the orientation tag (0x0112, a SHORT).
    size_t ifd = tiff.Long(4);
    if (!tiff.Has(ifd, 2)) return 1;
    unsigned entries = tiff.Short(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        size_t entry = ifd + 2 + (size_t)i * 12;
        if (!tiff.Has(entry, 12)) return 1;
        if (tiff.Short(entry) != 0x0112) continue;
        if (tiff.Short(entry + 2) != 3 || tiff.Long(entry + 4) < 1) return 1;
        unsigned value = tiff.Short(entry + 8);
        return value >= 1 && value <= 8 ? (int)value : 1;
    }
    return 1;
}

Image Upright(Image picture, int orientation) {
    if (orientation < 2 || orientation > 8) return picture;
    const int w = picture.width, h = picture.height;
    const bool turned = orientation >= 5; // 5-8 swap the sides
    Image out(turned ? h : w, turned ? w : h);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The stored pixel that shows at (x, y).
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x, sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y, sy = x; break;
            case 6: sx = y, sy = h - 1 - x; break;
            case 7: sx = w - 1 - y, sy = h - 1 - x; break;
            case 8: sx = w - 1 - y, sy = x; break;
            }
            memcpy(out.At(x, y), picture.At(sx, sy), 4);
        }
    return out;
}
