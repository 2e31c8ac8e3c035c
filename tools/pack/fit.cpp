// Fitting a picture into the logo's square. Scaling averages light, not numbers: each pixel is
// taken into linear light and multiplied by its alpha before it is averaged, so that a logo's
// edge against transparency keeps its colour (averaging straight sRGB values with the
// transparent pixels' hidden colour is what gives resized logos their dark fringe).
#include <math.h>
#include <string.h>

#include "codecs/codecs.h"
#include "pack/pack.h"

const int kPackSizes[3] = {128, 256, 512};

bool IsPackSize(int size) { return size == 128 || size == 256 || size == 512; }

namespace {

// The source pixels an output pixel gathers along one axis, and the share of each.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// Output pixels 0..count-1 cover the source interval [from, from + length) evenly. Each gathers
// a box one output pixel wide (at least one source pixel wide, which makes enlarging bilinear),
// cut to the interval, so that a crop takes nothing from outside it, and normalised.
std::vector<Span> Spans(double from, double length, int count, int sourceSize) {
    std::vector<Span> spans((size_t)count);
    double step = length / count, width = step > 1.0 ? step : 1.0;
    for (int i = 0; i < count; ++i) {
        double centre = from + (i + 0.5) * step;
        double lo = fmax(centre - width / 2, from), hi = fmin(centre + width / 2, fmin(from + length, (double)sourceSize));
        int first = (int)floor(lo), last = (int)ceil(hi) - 1;
        if (first > sourceSize - 1) first = sourceSize - 1;
        if (last < first) last = first;
        Span& span = spans[(size_t)i];
        span.first = first;
        double total = 0.0;
        for (int s = first; s <= last; ++s) {
            double overlap = fmin(hi, s + 1.0) - fmax(lo, (double)s);
            span.weights.push_back((float)(overlap > 0 ? overlap : 0));
            total += overlap > 0 ? overlap : 0;
        }
        if (total <= 0) {
            span.weights.assign(1, 1.0f);
        } else {
            for (float& w : span.weights) w = (float)(w / total);
        }
    }
    return spans;
}

float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : powf((c + 0.055f) / 1.055f, 2.4f); }
float LinearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * powf(c, 1.0f / 2.4f) - 0.055f; }

uint8_t ToByte(float v) {
    v = v * 255.0f + 0.5f;
    return (uint8_t)(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
}

// The same for the code outside this namespace, where the renderer's ToByte (0-255) is seen too.
uint8_t UnitToByte(float v) { return ToByte(v); }

// source's interval [sx, sx + sw) x [sy, sy + sh) scaled into the rectangle of out at (dx, dy),
// dw x dh pixels.
void Resample(const Image& source, double sx, double sy, double sw, double sh, Image& out, int dx, int dy, int dw,
              int dh) {
    static float linear[256];
    if (linear[255] == 0.0f)
        for (int i = 0; i < 256; ++i) linear[i] = SrgbToLinear((float)i / 255.0f);
    std::vector<Span> columns = Spans(sx, sw, dw, source.width), rows = Spans(sy, sh, dh, source.height);
    int top = rows.front().first, bottom = rows.back().first + (int)rows.back().weights.size();

    // Across first, one source row at a time, so that only the rows the output needs are held,
    // each already dw wide.
    std::vector<float> across((size_t)(bottom - top) * (size_t)dw * 4), row((size_t)source.width * 4);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* in = source.At(0, y);
        for (int x = 0; x < source.width; ++x) {
            float a = (float)in[x * 4 + 3] / 255.0f;
            row[(size_t)x * 4 + 0] = linear[in[x * 4 + 0]] * a;
            row[(size_t)x * 4 + 1] = linear[in[x * 4 + 1]] * a;
            row[(size_t)x * 4 + 2] = linear[in[x * 4 + 2]] * a;
            row[(size_t)x * 4 + 3] = a;
        }
        float* target = &across[(size_t)(y - top) * (size_t)dw * 4];
        for (int x = 0; x < dw; ++x) {
            const Span& span = columns[(size_t)x];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const float* p = &row[((size_t)span.first + k) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += span.weights[k] * p[c];
            }
            memcpy(&target[(size_t)x * 4], sum, sizeof(sum));
        }
    }
    for (int y = 0; y < dh; ++y) {
        const Span& span = rows[(size_t)y];
        for (int x = 0; x < dw; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < span.weights.size(); ++k) {
                const float* p = &across[(((size_t)(span.first - top) + k) * (size_t)dw + (size_t)x) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += span.weights[k] * p[c];
            }
            uint8_t* pixel = out.At(dx + x, dy + y);
            uint8_t alpha = ToByte(sum[3]);
            if (alpha == 0) {
                memset(pixel, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c) pixel[c] = ToByte(LinearToSrgb(fminf(sum[c] / sum[3], 1.0f)));
            pixel[3] = alpha;
        }
    }
}

// The game samples a logo bilinearly with straight alpha, so a transparent pixel's colour bleeds
// into its visible neighbours as they are drawn: each transparent pixel beside a visible one
// takes their mean colour (alpha stays 0), so that edges keep their colour on the phone too.
void BleedEdges(Image& image) {
    Image source = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (source.At(x, y)[3] != 0) continue;
            float sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
                    const uint8_t* n = source.At(nx, ny);
                    if (n[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += (float)n[c] * n[3];
                    weight += n[3];
                }
            if (weight > 0)
                for (int c = 0; c < 3; ++c) image.At(x, y)[c] = (uint8_t)(sum[c] / weight + 0.5f);
        }
}

} // namespace

void StartShrinking(RowShrinker* shrinker, int width, int height, int factor) {
    shrinker->width = width;
    shrinker->height = height;
    shrinker->factor = factor;
    shrinker->rowsIn = 0;
    int outWidth = (width + factor - 1) / factor, outHeight = (height + factor - 1) / factor;
    shrinker->out = Image(outWidth, outHeight);
    shrinker->sums.assign((size_t)outWidth * 4, 0.0f);
}

void ShrinkRow(RowShrinker* shrinker, const uint8_t* rgba) {
    static float linear[256];
    if (linear[255] == 0.0f)
        for (int i = 0; i < 256; ++i) linear[i] = SrgbToLinear((float)i / 255.0f);
    RowShrinker& s = *shrinker;
    if (s.rowsIn >= s.height) return;
    for (int x = 0; x < s.width; ++x) {
        const uint8_t* in = &rgba[(size_t)x * 4];
        float a = (float)in[3] / 255.0f, *sum = &s.sums[(size_t)(x / s.factor) * 4];
        sum[0] += linear[in[0]] * a;
        sum[1] += linear[in[1]] * a;
        sum[2] += linear[in[2]] * a;
        sum[3] += a;
    }
    ++s.rowsIn;
    if (s.rowsIn % s.factor != 0 && s.rowsIn != s.height) return;
    // A block row is whole: its pixels out, straight alpha in sRGB as the decoders give.
    int y = (s.rowsIn - 1) / s.factor, blockHeight = s.rowsIn - y * s.factor;
    for (int x = 0; x < s.out.width; ++x) {
        int blockWidth = s.width - x * s.factor < s.factor ? s.width - x * s.factor : s.factor;
        float* sum = &s.sums[(size_t)x * 4];
        float count = (float)(blockWidth * blockHeight), alpha = sum[3] / count;
        uint8_t* pixel = s.out.At(x, y);
        pixel[3] = UnitToByte(alpha);
        if (pixel[3] != 0)
            for (int c = 0; c < 3; ++c) pixel[c] = UnitToByte(LinearToSrgb(fminf(sum[c] / sum[3], 1.0f)));
        memset(sum, 0, 4 * sizeof(float));
    }
}

Image FitPicture(const Image& picture, int size, PackFit fit) {
    Image out(size, size); // transparent
    int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || size <= 0) return out;
    if (w == size && h == size) return picture;
    if (fit == PackFit::kFill) {
        // The largest centred square of the picture.
        double side = w < h ? w : h;
        Resample(picture, (w - side) / 2, (h - side) / 2, side, side, out, 0, 0, size, size);
        BleedEdges(out);
        return out;
    }
    double scale = fmin((double)size / w, (double)size / h);
    int dw = (int)lround(w * scale), dh = (int)lround(h * scale);
    if (dw < 1) dw = 1;
    if (dh < 1) dh = 1;
    if (dw > size) dw = size;
    if (dh > size) dh = size;
    Resample(picture, 0, 0, w, h, out, (size - dw) / 2, (size - dh) / 2, dw, dh);
    BleedEdges(out);
    return out;
}
