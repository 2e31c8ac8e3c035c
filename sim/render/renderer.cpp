#include "render/renderer.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "game/sim_game.h"
#include "render/text.h"

// ---- Backdrop ---------------------------------------------------------------------------------

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smooth(float t) {
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    return t * t * (3.0f - 2.0f * t);
}

// A deterministic skyline: building heights from a small integer hash.
float SkylineHeight(float u) {
    int block = (int)floorf(u * 37.0f);
    unsigned h = (unsigned)block * 2654435761u;
    h ^= h >> 13;
    return 0.02f + (float)(h % 1000u) / 1000.0f * 0.09f;
}

// The colour at (u, v), both 0-1 across the frame.
Rgb BackdropAt(float u, float v, float aspect) {
    const float horizon = 0.58f;
    const Rgb skyTop = {16, 22, 44}, skyLow = {74, 70, 96}, glow = {112, 86, 84};
    const Rgb city = {24, 26, 38}, verge = {22, 28, 26}, asphalt = {40, 41, 46}, paint = {150, 146, 128};
    if (v < horizon) {
        Rgb sky = Mix(skyTop, skyLow, Smooth(v / horizon));
        float near = Smooth((v - horizon * 0.75f) / (horizon * 0.25f));
        sky = Mix(sky, glow, near * 0.6f);
        if (horizon - v < SkylineHeight(u)) sky = city;
        return sky;
    }
    // The road: a trapezoid from the vanishing point, with a dashed centre line.
    float depth = (v - horizon) / (1.0f - horizon); // 0 at the horizon, 1 at the bottom
    float halfRoad = 0.02f + depth * 0.55f;
    float dx = (u - 0.5f) * aspect / (16.0f / 9.0f);
    Rgb ground = Mix(verge, Rgb{30, 34, 30}, depth);
    if (fabsf(dx) > halfRoad) return ground;
    Rgb road = Mix(Rgb{30, 31, 36}, asphalt, depth);
    float stripe = 0.004f + depth * 0.012f;
    float distance = 1.0f / (depth + 0.05f); // perspective: dashes shorten towards the horizon
    if (fabsf(dx) < stripe && fmodf(distance * 4.0f, 2.0f) < 1.0f) road = Mix(road, paint, 0.55f);
    if (fabsf(fabsf(dx) - halfRoad * 0.96f) < stripe * 0.6f) road = Mix(road, paint, 0.35f);
    return road;
}

struct BackdropCache {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
BackdropCache backdrop;

} // namespace

void DrawBackdrop(Image& frame) {
    if (backdrop.width != frame.width || backdrop.height != frame.height) {
        Image made(frame.width, frame.height);
        float aspect = (float)frame.width / (float)std::max(frame.height, 1);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // 2 x 2 samples a pixel smooth the road's edges.
                Rgb sum = {0, 0, 0};
                for (int s = 0; s < 4; ++s) {
                    float u = ((float)x + 0.25f + 0.5f * (float)(s & 1)) / (float)frame.width;
                    float v = ((float)y + 0.25f + 0.5f * (float)(s >> 1)) / (float)frame.height;
                    Rgb c = BackdropAt(u, v, aspect);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
                uint8_t* p = made.At(x, y);
                p[0] = (uint8_t)(sum.r / 4.0f + 0.5f);
                p[1] = (uint8_t)(sum.g / 4.0f + 0.5f);
                p[2] = (uint8_t)(sum.b / 4.0f + 0.5f);
                p[3] = 255;
            }
        }
        backdrop.width = frame.width;
        backdrop.height = frame.height;
        backdrop.pixels.swap(made.rgba);
    }
    memcpy(frame.rgba.data(), backdrop.pixels.data(), backdrop.pixels.size());
}

// ---- Sprites ------------------------------------------------------------------------------------

namespace {

enum { kFilterLinear = 2, kFilterLinearMipNearest = 5, kFilterLinearMipLinear = 6 };
enum { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4 };

// A texel index along one axis under the addressing mode; -1 for the border's transparent black.
int Address(int i, int size, int mode) {
    switch (mode) {
    case kAddressClamp:
        return i < 0 ? 0 : i >= size ? size - 1 : i;
    case kAddressBorder:
        return i < 0 || i >= size ? -1 : i;
    case kAddressMirror: {
        int period = 2 * size, m = ((i % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    default:
        return ((i % size) + size) % size;
    }
}

void Texel(const RwRaster* raster, int x, int y, float out[4]) {
    if (x < 0 || y < 0) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    const uint8_t* p = raster->pixels + ((size_t)y * (size_t)raster->width + (size_t)x) * 4;
    for (int c = 0; c < 4; ++c) out[c] = (float)p[c];
}

// The first and one past the last pixel whose centre lies in [from, to).
void PixelSpan(float a, float b, int limit, int* first, int* end) {
    float from = std::min(a, b), to = std::max(a, b);
    double f = ceil((double)from - 0.5), e = ceil((double)to - 0.5);
    *first = f < 0.0 ? 0 : f > limit ? limit : (int)f;
    *end = e < 0.0 ? 0 : e > limit ? limit : (int)e;
}

} // namespace

void DrawRaster(Image& frame, const RwRaster* raster, uint32_t filterAddressing, const CRect& rect,
                const CRGBA& colour) {
    int x0, x1, y0, y1;
    PixelSpan(rect.left, rect.right, frame.width, &x0, &x1);
    PixelSpan(rect.top, rect.bottom, frame.height, &y0, &y1);
    float width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (x0 >= x1 || y0 >= y1 || width == 0.0f || height == 0.0f) return;
    bool textured = raster && raster->pixels && raster->width > 0 && raster->height > 0;
    unsigned filter = filterAddressing & 0xff;
    bool linear = filter == kFilterLinear || filter == kFilterLinearMipNearest || filter == kFilterLinearMipLinear;
    int modeU = (int)((filterAddressing >> 8) & 0xf), modeV = (int)((filterAddressing >> 12) & 0xf);
    float tint[4] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
    // Where each column samples the texture depends on x alone, and each row's on y alone, so
    // both are worked out once per draw and per row (the same arithmetic as per pixel, so the
    // same pixels): texture coordinates run from the rectangle's left and top edges (0) to right
    // and bottom (1); a linear filter blends texels a and b by w, nearest takes texel a.
    struct Sample {
        int a, b;
        float w;
    };
    auto sampleAt = [&](int i, float from, float size, int texels, int mode) {
        float t = ((float)i + 0.5f - from) / size;
        Sample sample = {0, 0, 0.0f};
        if (textured && linear) {
            float s = t * (float)texels - 0.5f;
            float f = floorf(s);
            sample = {Address((int)f, texels, mode), Address((int)f + 1, texels, mode), s - f};
        } else if (textured) {
            sample.a = Address((int)floorf(t * (float)texels), texels, mode);
        }
        return sample;
    };
    std::vector<Sample> columns((size_t)(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[(size_t)(x - x0)] = sampleAt(x, rect.left, width, textured ? raster->width : 0, modeU);
    for (int y = y0; y < y1; ++y) {
        Sample row = sampleAt(y, rect.top, height, textured ? raster->height : 0, modeV);
        for (int x = x0; x < x1; ++x) {
            const Sample& column = columns[(size_t)(x - x0)];
            float t[4] = {255.0f, 255.0f, 255.0f, 255.0f};
            if (textured && linear) {
                float a[4], b[4], c[4], d[4];
                Texel(raster, column.a, row.a, a);
                Texel(raster, column.b, row.a, b);
                Texel(raster, column.a, row.b, c);
                Texel(raster, column.b, row.b, d);
                for (int k = 0; k < 4; ++k) {
                    float top = a[k] + (b[k] - a[k]) * column.w, bottom = c[k] + (d[k] - c[k]) * column.w;
                    t[k] = top + (bottom - top) * row.w;
                }
            } else if (textured) {
                Texel(raster, column.a, row.a, t);
            }
            BlendOver(frame.At(x, y), t[0] * tint[0], t[1] * tint[1], t[2] * tint[2], t[3] / 255.0f * tint[3]);
        }
    }
}

void DrawSprite(Image& frame, const RwTexture* texture, const CRect& rect, const CRGBA& colour) {
    DrawRaster(frame, texture ? texture->raster : nullptr, texture ? texture->filterAddressing : 0, rect, colour);
}

// ---- Text -----------------------------------------------------------------------------------------

void DrawGameText(Image& frame, float x, float y, const unsigned short* text) {
    std::string ascii = GameTextToAscii(text);
    TextStyle style;
    style.capHeight = (float)frame.height * 0.045f;
    style.bold = 0.2f;
    style.spacing = 0.5f;
    float shadow = style.capHeight * 0.08f;
    style.colour[0] = style.colour[1] = style.colour[2] = 0;
    style.colour[3] = 200;
    DrawText(frame, x + shadow, y + shadow, ascii, style);
    style.colour[0] = 236;
    style.colour[1] = 170;
    style.colour[2] = 52;
    style.colour[3] = 255;
    DrawText(frame, x, y, ascii, style);
}

// ---- Attachment -----------------------------------------------------------------------------------

namespace {

Image* target = nullptr;

void OnDraw(const SimDraw& draw) {
    if (target) DrawSprite(*target, draw.texture, draw.rect, draw.colour);
}

void OnPrint(const SimPrint& print) {
    if (target) DrawGameText(*target, print.x, print.y, print.text);
}

} // namespace

void AttachRenderer(Image* frame) {
    target = frame;
    SimGameSetObservers(frame ? OnDraw : nullptr, frame ? OnPrint : nullptr);
}
