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

// The backdrop is a function of (u, v), both 0-1 across the frame, in which the sky's colour,
// the road's width and paint depend on v alone and the skyline's height and the distance from
// the road's centre on u alone. Both halves are worked out once per sample row and column, and
// each sample only compares them: the same arithmetic as evaluating every sample whole, so the
// same pixels, in a fraction of the time (a new screen size in the studio waits for it).
const float kHorizon = 0.58f;

struct SampleRow {
    bool sky;
    float skyGap;   // height above the horizon
    float halfRoad; // the road's half width, and its paint
    float stripe;
    bool dash;
    // What a sample of this row can be: above the horizon the sky or a building; below, the
    // ground beside the road or the road plain, with the centre dash, the edge line, or both.
    Rgb colours[5];
};

struct SampleColumn {
    float skyline;  // the building's height at u
    float fromRoad; // distance from the road's centre line, scaled to the screen's aspect
};

SampleRow RowAt(float v) {
    const Rgb skyTop = {16, 22, 44}, skyLow = {74, 70, 96}, glow = {112, 86, 84}, city = {24, 26, 38};
    const Rgb verge = {22, 28, 26}, asphalt = {40, 41, 46}, paint = {150, 146, 128};
    SampleRow row = {};
    row.sky = v < kHorizon;
    if (row.sky) {
        Rgb sky = Mix(skyTop, skyLow, Smooth(v / kHorizon));
        float near = Smooth((v - kHorizon * 0.75f) / (kHorizon * 0.25f));
        row.colours[0] = Mix(sky, glow, near * 0.6f);
        row.colours[1] = city;
        row.skyGap = kHorizon - v;
        return row;
    }
    // The road: a trapezoid from the vanishing point, with a dashed centre line.
    float depth = (v - kHorizon) / (1.0f - kHorizon); // 0 at the horizon, 1 at the bottom
    row.halfRoad = 0.02f + depth * 0.55f;
    row.colours[0] = Mix(verge, Rgb{30, 34, 30}, depth);
    Rgb road = Mix(Rgb{30, 31, 36}, asphalt, depth);
    row.stripe = 0.004f + depth * 0.012f;
    float distance = 1.0f / (depth + 0.05f); // perspective: dashes shorten towards the horizon
    row.dash = fmodf(distance * 4.0f, 2.0f) < 1.0f;
    Rgb dashed = Mix(road, paint, 0.55f);
    row.colours[1] = road;
    row.colours[2] = dashed;
    row.colours[3] = Mix(road, paint, 0.35f);
    row.colours[4] = Mix(dashed, paint, 0.35f);
    return row;
}

SampleColumn ColumnAt(float u, float aspect) {
    return {SkylineHeight(u), fabsf((u - 0.5f) * aspect / (16.0f / 9.0f))};
}

// Which of the row's colours the sample at this column is.
int SampleAt(const SampleRow& row, const SampleColumn& column) {
    if (row.sky) return row.skyGap < column.skyline ? 1 : 0;
    if (column.fromRoad > row.halfRoad) return 0;
    return 1 + (column.fromRoad < row.stripe && row.dash ? 1 : 0) +
           (fabsf(column.fromRoad - row.halfRoad * 0.96f) < row.stripe * 0.6f ? 2 : 0);
}

struct BackdropCache {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
BackdropCache backdrop;

} // namespace

void DrawBackdrop(Image& frame) {
    if (backdrop.width != frame.width || backdrop.height != frame.height) {
        // Drawn straight into the frame, then kept: one pass over the pixels fewer than a picture
        // of its own would take.
        Image& made = frame;
        float aspect = (float)frame.width / (float)std::max(frame.height, 1);
        // 2 x 2 samples a pixel smooth the road's edges: sample columns 2x and 2x + 1 are pixel
        // x's, as are the two sample rows of pixel row y.
        std::vector<SampleColumn> columns((size_t)frame.width * 2);
        for (int x = 0; x < frame.width; ++x)
            for (int s = 0; s < 2; ++s)
                columns[(size_t)(2 * x + s)] =
                    ColumnAt(((float)x + 0.25f + 0.5f * (float)s) / (float)frame.width, aspect);
        // A pixel's colour follows from which colour each of its four samples is, so within a
        // row each of the 625 mixes is averaged once.
        std::vector<int32_t> mixes(625);
        // In the sky a sample depends on its column only through the skyline, which is flat
        // across a building: a pixel whose two columns meet the same heights as its left
        // neighbour's is that neighbour's colour.
        std::vector<char> sameSky((size_t)frame.width, 0);
        for (int x = 1; x < frame.width; ++x)
            sameSky[(size_t)x] = columns[(size_t)(2 * x)].skyline == columns[(size_t)(2 * x - 2)].skyline &&
                                 columns[(size_t)(2 * x + 1)].skyline == columns[(size_t)(2 * x - 1)].skyline;
        // Below the horizon, a pixel whose two columns both lie beyond the road's edge in both
        // its sample rows is all ground, and so is its left neighbour if the same holds there.
        std::vector<float> nearRoad((size_t)frame.width);
        for (int x = 0; x < frame.width; ++x)
            nearRoad[(size_t)x] = std::min(columns[(size_t)(2 * x)].fromRoad, columns[(size_t)(2 * x + 1)].fromRoad);
        for (int y = 0; y < frame.height; ++y) {
            SampleRow rows[2];
            for (int s = 0; s < 2; ++s) rows[s] = RowAt(((float)y + 0.25f + 0.5f * (float)s) / (float)frame.height);
            std::fill(mixes.begin(), mixes.end(), -1);
            bool sky = rows[0].sky && rows[1].sky;
            bool ground = !rows[0].sky && !rows[1].sky;
            float roadEdge = std::max(rows[0].halfRoad, rows[1].halfRoad);
            for (int x = 0; x < frame.width; ++x) {
                bool sameAsLeft = sky ? sameSky[(size_t)x] != 0
                                      : ground && x > 0 && nearRoad[(size_t)x] > roadEdge && nearRoad[(size_t)x - 1] > roadEdge;
                if (sameAsLeft) {
                    memcpy(made.At(x, y), made.At(x - 1, y), 4);
                    continue;
                }
                int which[4], mix = 0;
                for (int s = 3; s >= 0; --s) {
                    which[s] = SampleAt(rows[s >> 1], columns[(size_t)(2 * x + (s & 1))]);
                    mix = mix * 5 + which[s];
                }
                uint8_t* p = made.At(x, y);
                if (mixes[(size_t)mix] < 0) {
                    Rgb sum = {0, 0, 0};
                    for (int s = 0; s < 4; ++s) {
                        const Rgb& c = rows[s >> 1].colours[which[s]];
                        sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    }
                    mixes[(size_t)mix] = (int32_t)(sum.r / 4.0f + 0.5f) | (int32_t)(sum.g / 4.0f + 0.5f) << 8 |
                                         (int32_t)(sum.b / 4.0f + 0.5f) << 16;
                }
                int32_t rgb = mixes[(size_t)mix];
                p[0] = (uint8_t)rgb;
                p[1] = (uint8_t)(rgb >> 8);
                p[2] = (uint8_t)(rgb >> 16);
                p[3] = 255;
            }
        }
        backdrop.width = frame.width;
        backdrop.height = frame.height;
        backdrop.pixels.assign(made.rgba.begin(), made.rgba.end());
        return;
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

// A texel's four channels as floats (Channels, image.h).
Channels Texel(const RwRaster* raster, int x, int y) {
    if (x < 0 || y < 0) return Channels{0.0f, 0.0f, 0.0f, 0.0f};
    Bytes4 bytes;
    memcpy(&bytes, raster->pixels + ((size_t)y * (size_t)raster->width + (size_t)x) * 4, 4);
    return ToChannels(bytes);
}

// Where a column or row samples the texture: a linear filter blends texels a and b by w,
// nearest takes texel a.
struct Sample {
    int a, b;
    float w;
};

// A texture row blended along the columns, for four columns at once: lane j of each is column
// 4k + j's channel.
struct BlendedColumns {
    Channels r, g, b, a;
};

// Four columns' texels a and b as byte offsets into a texel row, each with a mask that is 0 for
// the border's transparent black (texel -1) and all ones otherwise, and their weights.
struct ColumnGroup {
    uint32_t left[4], right[4];
    Words leftMask, rightMask;
    Channels w;
};

inline uint32_t TexelWord(const uint8_t* row, uint32_t offset) {
    uint32_t word;
    memcpy(&word, row + offset, 4);
    return word;
}

// The textured, linearly filtered draw: for each column, texels a and b of a texture row are
// blended first, then the two rows' results, and the tinted texel is composited over the pixel.
// The arithmetic is a texel channel's own, lane by lane, four columns at a time (the columns
// are padded to a multiple of four with copies of the last, whose results are not stored), so
// the pixels are what one channel of one pixel at a time gives.
template <typename RowAt>
void DrawLinear(Image& frame, const RwRaster* raster, std::vector<Sample>& columns, int x0, int y0, int y1,
                RowAt rowAt, Channels tint) {
    size_t count = columns.size(), groups = (count + 3) / 4;
    columns.resize(groups * 4, columns.back());
    bool white = tint[0] == 1.0f && tint[1] == 1.0f && tint[2] == 1.0f;
    const Channels tintR = {tint[0], tint[0], tint[0], tint[0]}, tintG = {tint[1], tint[1], tint[1], tint[1]};
    const Channels tintB = {tint[2], tint[2], tint[2], tint[2]}, tintA = {tint[3], tint[3], tint[3], tint[3]};
    // A texture row's blend along the columns is the same for every pixel row that uses it, and
    // neighbouring pixel rows share texture rows, so the last two are kept.
    struct Blended {
        int texelRow = -2; // -2: nothing yet; -1 is the border's transparent row
        std::vector<BlendedColumns> groups;
    } blended[2];
    auto find = [&](int texelRow) { return blended[0].texelRow == texelRow ? 0 : blended[1].texelRow == texelRow ? 1 : -1; };
    std::vector<ColumnGroup> four(groups);
    for (size_t k = 0; k < groups; ++k)
        for (int j = 0; j < 4; ++j) {
            const Sample& column = columns[k * 4 + (size_t)j];
            four[k].left[j] = (uint32_t)std::max(column.a, 0) * 4u;
            four[k].right[j] = (uint32_t)std::max(column.b, 0) * 4u;
            four[k].leftMask[j] = column.a < 0 ? 0u : ~0u;
            four[k].rightMask[j] = column.b < 0 ? 0u : ~0u;
            four[k].w[j] = column.w;
        }
    auto fill = [&](int slot, int texelRow) {
        Blended& b = blended[slot];
        b.texelRow = texelRow;
        b.groups.resize(groups);
        if (texelRow < 0) {
            const Channels zero = {0.0f, 0.0f, 0.0f, 0.0f};
            for (BlendedColumns& out : b.groups) out = {zero, zero, zero, zero};
            return;
        }
        const uint8_t* row = raster->pixels + (size_t)texelRow * (size_t)raster->width * 4;
        for (size_t k = 0; k < groups; ++k) {
            const ColumnGroup& g = four[k];
            Words left = Words{TexelWord(row, g.left[0]), TexelWord(row, g.left[1]), TexelWord(row, g.left[2]),
                               TexelWord(row, g.left[3])} & g.leftMask;
            Words right = Words{TexelWord(row, g.right[0]), TexelWord(row, g.right[1]), TexelWord(row, g.right[2]),
                                TexelWord(row, g.right[3])} & g.rightMask;
            BlendedColumns& out = b.groups[k];
            Channels l = ChannelOf(left, 0);
            out.r = l + (ChannelOf(right, 0) - l) * g.w;
            l = ChannelOf(left, 8);
            out.g = l + (ChannelOf(right, 8) - l) * g.w;
            l = ChannelOf(left, 16);
            out.b = l + (ChannelOf(right, 16) - l) * g.w;
            l = ChannelOf(left, 24);
            out.a = l + (ChannelOf(right, 24) - l) * g.w;
        }
    };
    for (int y = y0; y < y1; ++y) {
        Sample row = rowAt(y);
        // Each row's slot: the one that holds it, or the one the other row does not need.
        int a = find(row.a);
        if (a < 0) {
            a = find(row.b) == 0 ? 1 : 0;
            fill(a, row.a);
        }
        int b = find(row.b);
        if (b < 0) {
            b = a == 0 ? 1 : 0;
            fill(b, row.b);
        }
        const BlendedColumns* top = blended[a].groups.data();
        const BlendedColumns* bottom = blended[b].groups.data();
        const Channels w = {row.w, row.w, row.w, row.w};
        uint8_t* pixels = frame.At(x0, y);
        for (size_t k = 0; k < groups; ++k, pixels += 16) {
            const BlendedColumns& t0 = top[k];
            const BlendedColumns& t1 = bottom[k];
            Channels r = t0.r + (t1.r - t0.r) * w, g = t0.g + (t1.g - t0.g) * w;
            Channels bl = t0.b + (t1.b - t0.b) * w, al = t0.a + (t1.a - t0.a) * w;
            Channels opacity = al / 255.0f * tintA;
            if (!white) {
                r *= tintR;
                g *= tintG;
                bl *= tintB;
            }
            if (k * 4 + 4 <= count) {
                BlendOver4(pixels, r, g, bl, opacity);
            } else {
                for (size_t j = 0; k * 4 + j < count; ++j)
                    BlendOver(pixels + 4 * j, Channels{r[j], g[j], bl[j], 0.0f}, opacity[j]);
            }
        }
    }
}

// The first and one past the last pixel whose centre lies in [from, to).
void PixelSpan(float a, float b, int limit, int* first, int* end) {
    float from = std::min(a, b), to = std::max(a, b);
    double f = ceil((double)from - 0.5), e = ceil((double)to - 0.5);
    *first = f < 0.0 ? 0 : f > limit ? limit : (int)f;
    *end = e < 0.0 ? 0 : e > limit ? limit : (int)e;
}

} // namespace

PixelBox RasterBox(const Image& frame, const CRect& rect, const CRGBA& colour) {
    int x0, x1, y0, y1;
    PixelSpan(rect.left, rect.right, frame.width, &x0, &x1);
    PixelSpan(rect.top, rect.bottom, frame.height, &y0, &y1);
    float width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (x0 >= x1 || y0 >= y1 || width == 0.0f || height == 0.0f) return {};
    // A colour of no opacity leaves every pixel as it is (each one's opacity is a multiple of 0),
    // so nothing may have changed: the strip's logo about to slide in, drawn every frame, then
    // widens neither what a kept picture puts back nor what it shows again.
    if (colour.a == 0) return {};
    return {x0, y0, x1, y1};
}

PixelBox DrawRaster(Image& frame, const RwRaster* raster, uint32_t filterAddressing, const CRect& rect,
                    const CRGBA& colour, const PixelBox& clip) {
    PixelBox box = Intersect(RasterBox(frame, rect, colour), clip);
    if (IsEmpty(box)) return {};
    const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    float width = rect.right - rect.left, height = rect.bottom - rect.top;
    bool textured = raster && raster->pixels && raster->width > 0 && raster->height > 0;
    unsigned filter = filterAddressing & 0xff;
    bool linear = filter == kFilterLinear || filter == kFilterLinearMipNearest || filter == kFilterLinearMipLinear;
    int modeU = (int)((filterAddressing >> 8) & 0xf), modeV = (int)((filterAddressing >> 12) & 0xf);
    Channels tint = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
    // Where each column samples the texture depends on x alone, and each row's on y alone, so
    // both are worked out once per draw and per row (the same arithmetic as per pixel, so the
    // same pixels): texture coordinates run from the rectangle's left and top edges (0) to right
    // and bottom (1); a linear filter blends texels a and b by w, nearest takes texel a.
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
    if (textured && linear) {
        DrawLinear(frame, raster, columns, x0, y0, y1,
                   [&](int y) { return sampleAt(y, rect.top, height, raster->height, modeV); }, tint);
        return box;
    }
    for (int y = y0; y < y1; ++y) {
        Sample row = sampleAt(y, rect.top, height, textured ? raster->height : 0, modeV);
        uint8_t* pixel = frame.At(x0, y);
        for (size_t i = 0; i < columns.size(); ++i, pixel += 4) {
            Channels t = {255.0f, 255.0f, 255.0f, 255.0f};
            if (textured) t = Texel(raster, columns[i].a, row.a);
            BlendOver(pixel, t * tint, t[3] / 255.0f * tint[3]);
        }
    }
    return box;
}

PixelBox DrawSprite(Image& frame, const RwTexture* texture, const CRect& rect, const CRGBA& colour) {
    return DrawRaster(frame, texture ? texture->raster : nullptr, texture ? texture->filterAddressing : 0, rect, colour);
}

// ---- Text -----------------------------------------------------------------------------------------

namespace {

// The station name is printed twice: its drop shadow, then the name over it.
struct TextPass {
    float x, y;
    TextStyle style;
};

void GameTextPasses(const Image& frame, float x, float y, TextPass passes[2]) {
    TextStyle style;
    style.capHeight = (float)frame.height * 0.045f;
    style.bold = 0.2f;
    style.spacing = 0.5f;
    float shadow = style.capHeight * 0.08f;
    style.colour[0] = style.colour[1] = style.colour[2] = 0;
    style.colour[3] = 200;
    passes[0] = {x + shadow, y + shadow, style};
    style.colour[0] = 236;
    style.colour[1] = 170;
    style.colour[2] = 52;
    style.colour[3] = 255;
    passes[1] = {x, y, style};
}

} // namespace

PixelBox GameTextBox(const Image& frame, float x, float y, const unsigned short* text) {
    std::string ascii = GameTextToAscii(text);
    TextPass passes[2];
    GameTextPasses(frame, x, y, passes);
    return Union(TextBox(frame, passes[0].x, passes[0].y, ascii, passes[0].style),
                 TextBox(frame, passes[1].x, passes[1].y, ascii, passes[1].style));
}

PixelBox DrawGameText(Image& frame, float x, float y, const unsigned short* text, const PixelBox& clip) {
    std::string ascii = GameTextToAscii(text);
    TextPass passes[2];
    GameTextPasses(frame, x, y, passes);
    PixelBox under = DrawText(frame, passes[0].x, passes[0].y, ascii, passes[0].style, clip);
    return Union(under, DrawText(frame, passes[1].x, passes[1].y, ascii, passes[1].style, clip));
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
