#include "image/gif_writer.h"

#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include <gif_lib.h>

namespace {

const int kTransparent = 255;
const size_t kMaxExact = 128; // palette entries that may go to the first frame's colours

bool SamePixel(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

} // namespace

GifWriter::~GifWriter() {
    if (file_) EGifCloseFile(file_, nullptr);
}

bool GifWriter::Fail(const char* what, int code, std::string* error) {
    *error = path_ + ": cannot write the GIF (" + what + ": " + (GifErrorString(code) ? GifErrorString(code) : "?") + ")";
    return false;
}

bool GifWriter::Open(const std::string& path, int width, int height, std::string* error) {
    path_ = path;
    width_ = width;
    height_ = height;
    int code = 0;
    file_ = EGifOpenFileName(path.c_str(), false, &code);
    if (!file_) return Fail("open", code, error);
    // giflib creates the file for its owner alone; give it the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    chmod(path.c_str(), 0666 & ~mask);
    EGifSetGifVersion(file_, true);
    if (EGifPutScreenDesc(file_, width, height, 8, 0, nullptr) == GIF_ERROR) return Fail("screen", file_->Error, error);
    // The application extension that makes viewers loop the animation.
    static const unsigned char loop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(file_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(file_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(file_) == GIF_ERROR)
        return Fail("loop", file_->Error, error);
    return true;
}

bool GifWriter::AddFrame(const Image& frame, int delayMs, std::string* error) {
    // The changed area, against the frame before (all of the first frame).
    int x0 = 0, y0 = 0, x1 = width_ - 1, y1 = height_ - 1;
    if (frames_ > 0) {
        x0 = width_;
        y0 = height_;
        x1 = y1 = -1;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (!SamePixel(frame.At(x, y), previous_.At(x, y))) {
                    if (x < x0) x0 = x;
                    if (x > x1) x1 = x;
                    if (y < y0) y0 = y;
                    if (y > y1) y1 = y;
                }
        if (x1 < 0) x0 = y0 = x1 = y1 = 0; // nothing changed: one transparent pixel
    }
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Pixels that went back to how the first frame had them get exactly the first frame's
    // colours, so that a logo passing over the still backdrop leaves no trace of another
    // palette; the other changed pixels share what is left of the palette.
    std::vector<GifByteType> indices((size_t)w * (size_t)h, kTransparent);
    GifColorType colours[256];
    memset(colours, 0, sizeof(colours));
    std::vector<uint32_t> exact; // the first frame's colours used again, as 0xRRGGBB
    std::vector<int> exactAt, exactIndex;
    std::vector<GifByteType> red, green, blue;
    std::vector<int> where;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* p = frame.At(x, y);
            int at = (y - y0) * w + (x - x0);
            if (frames_ > 0 && SamePixel(p, previous_.At(x, y))) continue;
            if (frames_ > 0 && SamePixel(p, first_.At(x, y))) {
                const uint8_t* shown = firstShown_.At(x, y);
                uint32_t colour = (uint32_t)shown[0] << 16 | (uint32_t)shown[1] << 8 | shown[2];
                size_t k = std::find(exact.begin(), exact.end(), colour) - exact.begin();
                if (k < kMaxExact) {
                    if (k == exact.size()) exact.push_back(colour);
                    exactAt.push_back(at);
                    exactIndex.push_back((int)k);
                    continue;
                }
            }
            red.push_back(p[0]);
            green.push_back(p[1]);
            blue.push_back(p[2]);
            where.push_back(at);
        }
    for (size_t k = 0; k < exact.size(); ++k)
        colours[k] = {(GifByteType)(exact[k] >> 16), (GifByteType)(exact[k] >> 8), (GifByteType)exact[k]};
    for (size_t i = 0; i < exactAt.size(); ++i) indices[(size_t)exactAt[i]] = (GifByteType)exactIndex[i];
    if (!where.empty()) {
        int colourCount = 255 - (int)exact.size();
        std::vector<GifByteType> quantised(where.size());
        if (GifQuantizeBuffer((unsigned)where.size(), 1, &colourCount, red.data(), green.data(), blue.data(),
                              quantised.data(), colours + exact.size()) == GIF_ERROR)
            return Fail("palette", E_GIF_ERR_NOT_ENOUGH_MEM, error);
        for (size_t i = 0; i < where.size(); ++i) indices[(size_t)where[i]] = (GifByteType)(quantised[i] + exact.size());
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (!map) return Fail("palette", E_GIF_ERR_NOT_ENOUGH_MEM, error);

    GraphicsControlBlock control;
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = (delayMs + 5) / 10;
    control.TransparentColor = kTransparent;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    bool ok = EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, (int)length, extension) != GIF_ERROR &&
              EGifPutImageDesc(file_, x0, y0, w, h, false, map) != GIF_ERROR;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(file_, &indices[(size_t)y * (size_t)w], w) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok) return Fail("frame", file_->Error, error);
    // What a viewer now shows, for the first frame: its pixels through its palette.
    if (frames_ == 0) {
        first_ = frame;
        firstShown_ = frame;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const GifColorType& c = colours[indices[(size_t)y * (size_t)w + (size_t)x]];
                uint8_t* p = firstShown_.At(x, y);
                p[0] = c.Red;
                p[1] = c.Green;
                p[2] = c.Blue;
            }
    }
    previous_ = frame;
    ++frames_;
    return true;
}

bool GifWriter::Close(std::string* error) {
    int code = 0;
    int result = EGifCloseFile(file_, &code);
    file_ = nullptr;
    if (result == GIF_ERROR) return Fail("close", code, error);
    return true;
}
