// The few operations on pictures (codecs/rgba_image.h) that the renderer and the preview's outputs
// share.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "codecs/rgba_image.h"

// The pixels [x0, x1) x [y0, y1) of a picture that a drawing operation may have changed; empty
// when x0 >= x1 or y0 >= y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline bool IsEmpty(const PixelBox& box) { return box.x0 >= box.x1 || box.y0 >= box.y1; }
// The pixels in both boxes (empty when they do not meet).
inline PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1};
}
// The smallest box holding both (either when the other is empty).
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1, a.y1 > b.y1 ? a.y1 : b.y1};
}
// A clip that leaves every pixel of any picture in.
const PixelBox kNoClip = {0, 0, 1 << 30, 1 << 30};

// Composites the colour (channels 0-255) with opacity a (0-1) over the pixel: the usual "over"
// operation, which on an opaque pixel is c x a + d x (1 - a). Results are rounded to nearest.
// Inline: the renderer calls it for every pixel it draws.
inline uint8_t ToByte(float v) {
    v += 0.5f;
    return (uint8_t)(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
}

// A pixel's four channels as floats, worked on as one vector: each lane does the arithmetic a
// channel of its own would, in the same order, so the bytes are the same as channel by channel,
// and a compiler that can do four at once (SSE, WebAssembly's SIMD) does.
typedef float Channels __attribute__((vector_size(16)));
typedef int32_t Lanes __attribute__((vector_size(16)));
typedef uint8_t Bytes4 __attribute__((vector_size(4)));

// Bytes to floats by way of 32-bit lanes, converted at once: converted straight from bytes,
// WebAssembly's SIMD goes lane by lane, which cost a third of the renderer's time there.
inline Channels ToChannels(Bytes4 bytes) {
    uint32_t word;
    memcpy(&word, &bytes, 4);
    Lanes lanes = {(int32_t)(word & 0xff), (int32_t)((word >> 8) & 0xff), (int32_t)((word >> 16) & 0xff),
                   (int32_t)(word >> 24)};
    return __builtin_convertvector(lanes, Channels);
}

// ToByte on each lane: the same rounding and clamping.
inline Bytes4 ToBytes(Channels v) {
    v += 0.5f;
    v = v < 0.0f ? Channels{0.0f, 0.0f, 0.0f, 0.0f} : v;
    v = v > 255.0f ? Channels{255.0f, 255.0f, 255.0f, 255.0f} : v;
    return __builtin_convertvector(__builtin_convertvector(v, Lanes), Bytes4);
}

// The colour's lanes 0-2 (lane 3 is not used) with opacity a over the pixel.
inline void BlendOver(uint8_t* pixel, Channels colour, float a) {
    if (!(a > 0.0f)) return;
    if (a > 1.0f) a = 1.0f;
    if (pixel[3] == 255) { // opaque below: the common case, four lanes at once, alpha kept
        Bytes4 bytes;
        memcpy(&bytes, pixel, 4);
        Bytes4 out = ToBytes(colour * a + ToChannels(bytes) * (1.0f - a));
        out[3] = 255;
        memcpy(pixel, &out, 4);
        return;
    }
    float below = (float)pixel[3] / 255.0f;
    float keep = below * (1.0f - a);
    float out = a + keep;
    pixel[0] = ToByte((colour[0] * a + (float)pixel[0] * keep) / out);
    pixel[1] = ToByte((colour[1] * a + (float)pixel[1] * keep) / out);
    pixel[2] = ToByte((colour[2] * a + (float)pixel[2] * keep) / out);
    pixel[3] = ToByte(out * 255.0f);
}

inline void BlendOver(uint8_t* pixel, float r, float g, float b, float a) { BlendOver(pixel, Channels{r, g, b, 0.0f}, a); }

// Four 32-bit words: four pixels or texels of 8-bit RGBA, one a lane.
typedef uint32_t Words __attribute__((vector_size(16)));

// Byte `shift / 8` of each of four words (a pixel or texel each) as floats: one channel of four.
inline Channels ChannelOf(Words words, uint32_t shift) {
    const Words byte = {0xffu, 0xffu, 0xffu, 0xffu};
    return __builtin_convertvector((Lanes)((words >> shift) & byte), Channels);
}

// Whether any lane of a comparison's result is set.
inline bool AnyLane(Lanes lanes) {
    uint64_t half[2];
    memcpy(half, &lanes, 16);
    return (half[0] | half[1]) != 0;
}

// Four neighbouring pixels at once, a lane each: lane j of r, g, b is pixel j's colour and lane j
// of a its opacity. Each lane does what BlendOver does to its pixel, in the same order, so the
// bytes are the same; four opaque pixels below (the common case) are done as vectors, others
// one by one.
inline void BlendOver4(uint8_t* pixels, Channels r, Channels g, Channels b, Channels a) {
    const Channels zero = {0.0f, 0.0f, 0.0f, 0.0f}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    Lanes drawn = a > zero;
    if (!AnyLane(drawn)) return;
    Words below;
    memcpy(&below, pixels, 16);
    Lanes opaque = (Lanes)((below >> 24u) == 255u);
    if (AnyLane(drawn & ~opaque)) {
        for (int j = 0; j < 4; ++j) BlendOver(pixels + 4 * j, Channels{r[j], g[j], b[j], 0.0f}, a[j]);
        return;
    }
    // The clamps as whole numbers, which vector units do in one instruction each (a float min
    // or max costs several in WebAssembly, for its rules on NaN and -0): a drawn lane's opacity
    // is positive, and positive floats order as their bits do; and clamping a colour before or
    // after dropping its fraction gives the same byte, for colours within a few hundred of the
    // channels' range, as a texel's channel times a tint of at most one is (far beyond it, a
    // conversion is the platform's own).
    const Lanes oneBits = (Lanes)one;
    Lanes aBits = (Lanes)a;
    a = (Channels)(aBits > oneBits ? oneBits : aBits);
    Channels keep = one - a;
    const Words byte = {0xffu, 0xffu, 0xffu, 0xffu};
    const Lanes none = {0, 0, 0, 0}, full = {255, 255, 255, 255};
    auto mix = [&](Channels colour, uint32_t shift) {
        Channels v = colour * a + ChannelOf(below, shift) * keep;
        v += 0.5f;
        Lanes whole = __builtin_convertvector(v, Lanes);
        whole = whole < none ? none : whole;
        whole = whole > full ? full : whole;
        return (Words)whole;
    };
    Words out = mix(r, 0u) | mix(g, 8u) << 8u | mix(b, 16u) << 16u | (byte << 24u);
    out = drawn ? out : below;
    memcpy(pixels, &out, 16);
}

// Fills the whole picture with one colour.
void FillImage(Image& image, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

// Area-averaged reduction to width x height (each output pixel is the mean of the source area it
// covers); also serves for enlargement by a whole factor, though nothing here needs that.
Image ScaleImage(const Image& source, int width, int height);

// Copies source into target with its top left corner at (x, y), clipped to the target.
void BlitImage(Image& target, const Image& source, int x, int y);
