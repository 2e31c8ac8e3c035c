/*
 * Fills, resizes and copies 8-bit RGBA pictures held as one flat byte array. Resizing works each
 * axis separately: the weights for columns and rows are computed once, then each output row is
 * summed from its source rows into a float buffer and reduced across. Filling and copying write
 * bytes directly, alpha included, with no blending.
 */
#include "render/image.h"

#include <math.h>

void FillImage(Image& image, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
}

namespace {

// The source pixels that output pixel i covers along one axis, with the share of each.
struct Span {
    int first;
    std::vector<float> weights;
};

// Weights are overlap divided by step, so each span's add up to about 1. Reducing 5 pixels to 2
// gives a step of 2.5: output 0 takes pixels 0-2 at 0.4, 0.4, 0.2, and output 1 takes pixels 2-4
// at 0.2, 0.4, 0.4.
std::vector<Span> Spans(int sourceSize, int outputSize) {
    std::vector<Span> spans((size_t)outputSize);
    double step = (double)sourceSize / outputSize;
    for (int i = 0; i < outputSize; ++i) {
        double from = i * step, to = (i + 1) * step;
        int first = (int)floor(from), last = (int)ceil(to) - 1;
        // Rounding in the product can put the end just above sourceSize, and ceil would then name
        // a pixel past the edge.
        if (last >= sourceSize) last = sourceSize - 1;
        Span& span = spans[(size_t)i];
        span.first = first;
        for (int s = first; s <= last; ++s) {
            double overlap = fmin(to, s + 1.0) - fmax(from, (double)s);
            span.weights.push_back((float)(overlap / step));
        }
    }
    return spans;
}

} // namespace

Image ScaleImage(const Image& source, int width, int height) {
    Image output(width, height);
    // An empty source yields transparent black at the requested size.
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return output;
    std::vector<Span> columns = Spans(source.width, width), rows = Spans(source.height, height);
    // Rows first: each output row is the weighted sum of its source rows, then reduced across.
    std::vector<float> row((size_t)source.width * 4);
    for (int y = 0; y < height; ++y) {
        const Span& rs = rows[(size_t)y];
        for (float& v : row) v = 0.0f;
        for (size_t k = 0; k < rs.weights.size(); ++k) {
            const uint8_t* src = source.At(0, rs.first + (int)k);
            float w = rs.weights[k];
            for (size_t i = 0; i < row.size(); ++i) row[i] += w * (float)src[i];
        }
        for (int x = 0; x < width; ++x) {
            const Span& cs = columns[(size_t)x];
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < cs.weights.size(); ++k) {
                const float* px = &row[(size_t)(cs.first + (int)k) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += cs.weights[k] * px[c];
            }
            uint8_t* out = output.At(x, y);
            // Bytes are rounded only here, so the two passes don't accumulate rounding.
            for (int c = 0; c < 4; ++c) out[c] = ToByte(sum[c]);
        }
    }
    return output;
}

void BlitImage(Image& target, const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= target.height) continue;
        for (int sx = 0; sx < source.width; ++sx) {
            int tx = x + sx;
            // With x = -2, source columns 0 and 1 are skipped and column 2 lands at target column
            // 0.
            if (tx < 0 || tx >= target.width) continue;
            const uint8_t* s = source.At(sx, sy);
            uint8_t* t = target.At(tx, ty);
            for (int c = 0; c < 4; ++c) t[c] = s[c];
        }
    }
}
