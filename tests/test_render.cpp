// The substitute game's software renderer: sampling, edges, colour and blending of a sprite
// draw, and its attachment to the game's own draw and print routines.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "game/sim_game.h"
#include "render/kept_frame.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

const uint8_t kBackground[3] = {20, 40, 60};

// A 2 x 2 texture: red, green on the top row; blue, grey below.
struct TestTexture {
    uint8_t pixels[16] = {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255, 200, 200, 200, 255};
    RwRaster raster = {};
    RwTexture texture = {};
    explicit TestTexture(uint32_t filterAddressing) {
        raster.width = raster.height = 2;
        raster.depth = 32;
        raster.pixels = pixels;
        texture.raster = &raster;
        texture.filterAddressing = filterAddressing;
    }
};

Image Background() {
    Image frame(24, 24);
    FillImage(frame, kBackground[0], kBackground[1], kBackground[2]);
    return frame;
}

CRect Rect(float left, float top, float right, float bottom) { return CRect{left, bottom, right, top}; }

const CRGBA kWhite = {255, 255, 255, 255};

struct Pixel {
    int x, y;
    uint8_t r, g, b;
};

void ExpectPixels(const Image& frame, const std::vector<Pixel>& pixels) {
    for (const Pixel& p : pixels) {
        const uint8_t* got = frame.At(p.x, p.y);
        EXPECT_EQ((int)got[0], (int)p.r) << "at " << p.x << "," << p.y;
        EXPECT_EQ((int)got[1], (int)p.g) << "at " << p.x << "," << p.y;
        EXPECT_EQ((int)got[2], (int)p.b) << "at " << p.x << "," << p.y;
    }
}

struct SamplingCase {
    const char* name;
    uint32_t filterAddressing;
    std::vector<Pixel> pixels;
};

TEST(Renderer, TextureIsSampledAsTheFilterWordAsks) {
    // The texture is drawn 2x into the 4 x 4 pixels at (10, 10); texel centres fall on the
    // pixel boundaries 11 and 13, so the pixels in between mix 3:1 or 1:3.
    const SamplingCase cases[] = {
        {"linear, clamped (the plug-in's 0x3302)", 0x3302,
         {{10, 10, 200, 0, 0},      // corner: clamping repeats the edge texel
          {11, 10, 150, 50, 0},     // 3/4 red + 1/4 green
          {12, 12, 125, 150, 150},  // all four texels
          {13, 13, 200, 200, 200},  // the opposite corner
          {9, 10, 20, 40, 60},      // outside: untouched
          {14, 13, 20, 40, 60}}},
        {"linear, wrapped", 0x1102,
         {{10, 10, 125, 50, 50}, // the far side's texels wrap in at the edge
          {12, 12, 125, 150, 150}}},
        {"linear, border", 0x4402,
         {{10, 10, 72, 18, 26}, // a quarter of the way into the transparent black beyond each edge
          {12, 12, 125, 150, 150}}},
        {"nearest, clamped", 0x3301, {{10, 10, 200, 0, 0}, {11, 10, 200, 0, 0}, {12, 10, 0, 200, 0}, {12, 13, 200, 200, 200}}},
        {"no filter given: nearest", 0x3300, {{11, 11, 200, 0, 0}, {12, 12, 200, 200, 200}}},
    };
    for (const SamplingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestTexture texture(c.filterAddressing);
        Image frame = Background();
        DrawSprite(frame, &texture.texture, Rect(10, 10, 14, 14), kWhite);
        ExpectPixels(frame, c.pixels);
    }
}

TEST(Renderer, PixelsWhoseCentreIsInsideTheRectangleAreDrawn) {
    struct EdgeCase {
        CRect rect;
        int firstX, endX, firstY, endY; // the drawn pixels: [first, end)
    };
    const EdgeCase cases[] = {
        {Rect(10.0f, 10.0f, 14.0f, 14.0f), 10, 14, 10, 14},
        {Rect(10.4f, 10.6f, 13.6f, 13.4f), 10, 14, 11, 13}, // centre 10.5 >= 10.4; 10.5 < 10.6
        {Rect(10.5f, 10.5f, 13.5f, 13.5f), 10, 13, 10, 13}, // left and top inclusive, right and bottom not
        {Rect(-5.0f, -5.0f, 2.0f, 2.0f), 0, 2, 0, 2},       // clipped to the frame
        {Rect(14.0f, 10.0f, 10.0f, 14.0f), 10, 14, 10, 14}, // a mirrored rectangle covers the same pixels
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << " " << c.rect.top << " " << c.rect.right << " " << c.rect.bottom);
        TestTexture texture(0x3302);
        Image frame = Background();
        DrawSprite(frame, &texture.texture, c.rect, kWhite);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                bool inside = x >= c.firstX && x < c.endX && y >= c.firstY && y < c.endY;
                bool drawn = memcmp(frame.At(x, y), kBackground, 3) != 0;
                ASSERT_EQ(inside, drawn) << "pixel " << x << "," << y;
            }
    }
}

TEST(Renderer, ColourModulatesAndAlphaBlendsOverTheFrame) {
    // One texel, half transparent: (200, 100, 50, 128).
    uint8_t texel[4] = {200, 100, 50, 128};
    RwRaster raster = {};
    raster.width = raster.height = 1;
    raster.depth = 32;
    raster.pixels = texel;
    struct BlendCase {
        CRGBA colour;
        uint8_t r, g, b;
    };
    const BlendCase cases[] = {
        {{255, 255, 255, 255}, 110, 70, 55}, // 128/255 of the texel over the background
        {{255, 255, 255, 0}, 20, 40, 60},    // fully transparent: nothing changes
        {{128, 255, 0, 102}, 36, 52, 48},    // colour times texel, alpha 128/255 x 102/255
    };
    for (const BlendCase& c : cases) {
        Image frame = Background();
        DrawRaster(frame, &raster, 0x3302, Rect(2, 2, 6, 6), c.colour);
        ExpectPixels(frame, {{3, 3, c.r, c.g, c.b}});
        EXPECT_EQ(frame.At(3, 3)[3], 255) << "the frame stays opaque";
    }
    // Without a texture the sprite is its colour.
    Image frame = Background();
    DrawRaster(frame, nullptr, 0x3302, Rect(2, 2, 6, 6), CRGBA{255, 0, 0, 255});
    ExpectPixels(frame, {{3, 3, 255, 0, 0}});
}

// Four pixels composited at once are each what compositing that pixel alone gives, whatever
// the opacity (none, beyond one), the colour (out of range) or the pixels below (translucent ones
// among opaque ones).
TEST(Renderer, FourPixelsBlendAsEachAlone) {
    const float opacities[] = {-0.5f, 0.0f, 1e-6f, 0.25f, 0.5f, 0.999f, 1.0f, 1.7f};
    const float colours[] = {-40.0f, 0.0f, 17.3f, 127.5f, 254.6f, 255.0f, 300.0f};
    const uint8_t belowAlphas[] = {255, 255, 0, 128};
    uint32_t seed = 12345;
    auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
    for (int trial = 0; trial < 4000; ++trial) {
        Channels r, g, b, a;
        uint8_t below[16];
        bool allOpaque = trial % 2 == 0;
        for (int j = 0; j < 4; ++j) {
            r[j] = colours[next() % 7];
            g[j] = colours[next() % 7] * 0.5f;
            b[j] = colours[next() % 7] + 0.25f;
            a[j] = opacities[next() % 8];
            for (int c = 0; c < 3; ++c) below[j * 4 + c] = (uint8_t)(next() >> 24);
            below[j * 4 + 3] = allOpaque ? 255 : belowAlphas[next() % 4];
        }
        uint8_t together[16], alone[16];
        memcpy(together, below, 16);
        memcpy(alone, below, 16);
        BlendOver4(together, r, g, b, a);
        for (int j = 0; j < 4; ++j) BlendOver(alone + 4 * j, Channels{r[j], g[j], b[j], 0.0f}, a[j]);
        ASSERT_EQ(0, memcmp(together, alone, 16)) << "trial " << trial;
    }
}

// A draw clipped at the frame's left edge gives, in the columns left, the pixels of the same draw
// unclipped: the renderer works on a draw's columns four at a time from its first drawn column,
// so clipping moves which columns go together, and which fall in the last, partial group.
TEST(Renderer, ClippingADrawLeavesItsOtherPixelsAlone) {
    // 7 x 5 texels of every kind of opacity, transparent ones among them.
    uint8_t texels[7 * 5 * 4];
    for (int i = 0; i < 7 * 5; ++i) {
        texels[i * 4 + 0] = (uint8_t)(i * 37);
        texels[i * 4 + 1] = (uint8_t)(255 - i * 11);
        texels[i * 4 + 2] = (uint8_t)(i * 91 + 7);
        texels[i * 4 + 3] = i % 6 == 0 ? 0 : (uint8_t)(i * 53 + 40);
    }
    RwRaster raster = {};
    raster.width = 7;
    raster.height = 5;
    raster.depth = 32;
    raster.pixels = texels;
    const uint32_t modes[] = {0x3302, 0x1102, 0x2202, 0x4402, 0x3306};
    const CRGBA colours[] = {kWhite, {255, 255, 255, 90}, {200, 120, 255, 230}};
    const int margin = 16;
    for (uint32_t mode : modes)
        for (const CRGBA& colour : colours)
            for (float width = 1.3f; width < 14.0f; width += 1.7f)
                for (int cut = 1; cut <= 6; ++cut) {
                    SCOPED_TRACE(testing::Message() << "mode " << std::hex << mode << std::dec << " width " << width
                                                    << " cut " << cut << " alpha " << (int)colour.a);
                    float left = 0.3f - (float)cut;
                    Image clipped(24, 12), whole(24 + margin, 12);
                    FillImage(clipped, 20, 40, 60);
                    FillImage(whole, 20, 40, 60);
                    DrawRaster(clipped, &raster, mode, Rect(left, 1.2f, left + width, 10.6f), colour);
                    DrawRaster(whole, &raster, mode, Rect(left + margin, 1.2f, left + margin + width, 10.6f), colour);
                    for (int y = 0; y < clipped.height; ++y)
                        for (int x = 0; x < clipped.width; ++x)
                            ASSERT_EQ(0, memcmp(clipped.At(x, y), whole.At(x + margin, y), 4)) << "pixel " << x << "," << y;
                }
}

// Colours are not premultiplied by their alpha, so a transparent texel's colour shows where it
// is blended with an opaque one: here a transparent white row above an opaque black one, drawn
// 2x, the pixel rows between them whitened in proportion, and the rows of the transparent row
// alone left as they were.
TEST(Renderer, TransparentTexelsColourTheirOpaqueNeighbours) {
    uint8_t texels[16] = {255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 255};
    RwRaster raster = {};
    raster.width = raster.height = 2;
    raster.depth = 32;
    raster.pixels = texels;
    Image frame = Background();
    DrawRaster(frame, &raster, 0x3302, Rect(10, 10, 14, 14), kWhite);
    ExpectPixels(frame, {{10, 10, 20, 40, 60}, // the transparent row alone
                         {13, 10, 20, 40, 60},
                         {10, 11, 63, 78, 93}, // 3/4 of the white at 1/4 opacity
                         {13, 11, 63, 78, 93},
                         {10, 12, 53, 58, 63}, // 1/4 of the white at 3/4 opacity
                         {12, 12, 53, 58, 63},
                         {11, 13, 0, 0, 0}}); // the opaque row alone
}

// The linearly filtered draw worked out one pixel and one channel at a time, by the arithmetic
// the renderer states for each: a texture row's texels a and b blended by the column's weight,
// then the two rows by the row's, tinted and composited with BlendOver.
int AddressAlong(int i, int size, int mode) {
    switch (mode) {
    case 3:
        return i < 0 ? 0 : i >= size ? size - 1 : i;
    case 4:
        return i < 0 || i >= size ? -1 : i;
    case 2: {
        int period = 2 * size, m = ((i % period) + period) % period;
        return m < size ? m : period - 1 - m;
    }
    default:
        return ((i % size) + size) % size;
    }
}

void LinearDrawPixelByPixel(Image& frame, const RwRaster& raster, uint32_t filterAddressing, const CRect& rect,
                            const CRGBA& colour) {
    int modeU = (int)((filterAddressing >> 8) & 0xf), modeV = (int)((filterAddressing >> 12) & 0xf);
    auto span = [](float a, float b, int limit, int* first, int* end) {
        double f = ceil((double)std::min(a, b) - 0.5), e = ceil((double)std::max(a, b) - 0.5);
        *first = f < 0.0 ? 0 : f > limit ? limit : (int)f;
        *end = e < 0.0 ? 0 : e > limit ? limit : (int)e;
    };
    struct Along {
        int a, b;
        float w;
    };
    auto along = [](int i, float from, float size, int texels, int mode) {
        float t = ((float)i + 0.5f - from) / size;
        float s = t * (float)texels - 0.5f;
        float f = floorf(s);
        return Along{AddressAlong((int)f, texels, mode), AddressAlong((int)f + 1, texels, mode), s - f};
    };
    auto channel = [&](int x, int y, int c) {
        return x < 0 || y < 0 ? 0.0f : (float)raster.pixels[((size_t)y * (size_t)raster.width + (size_t)x) * 4 + (size_t)c];
    };
    int x0, x1, y0, y1;
    span(rect.left, rect.right, frame.width, &x0, &x1);
    span(rect.top, rect.bottom, frame.height, &y0, &y1);
    float tint[4] = {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
    for (int y = y0; y < y1; ++y) {
        Along row = along(y, rect.top, rect.bottom - rect.top, raster.height, modeV);
        for (int x = x0; x < x1; ++x) {
            Along column = along(x, rect.left, rect.right - rect.left, raster.width, modeU);
            float texel[4];
            for (int c = 0; c < 4; ++c) {
                float l = channel(column.a, row.a, c);
                float top = l + (channel(column.b, row.a, c) - l) * column.w;
                l = channel(column.a, row.b, c);
                float bottom = l + (channel(column.b, row.b, c) - l) * column.w;
                texel[c] = top + (bottom - top) * row.w;
            }
            BlendOver(frame.At(x, y), Channels{texel[0] * tint[0], texel[1] * tint[1], texel[2] * tint[2], 0.0f},
                      texel[3] / 255.0f * tint[3]);
        }
    }
}

// A logo's transparent margins and holes leave its pixels what the filter gives pixel by pixel:
// a texture whose transparent texels are bright (so that any of them left out where an opaque
// neighbour blends it would show), with transparent rows, columns, corners and a hole, and rows
// opaque at one edge alone, drawn shrunk, near its size and enlarged, flipped, at fractional
// positions, cut by the frame's edges, under every addressing mode, onto opaque and translucent
// pixels.
TEST(Renderer, TransparentTexelsDrawAsThePixelByPixelFilter) {
    const int w = 23, h = 17;
    std::vector<uint8_t> texels((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* t = &texels[((size_t)y * w + (size_t)x) * 4];
            int dx = 2 * x - (w - 1), dy = 2 * y - (h - 1);
            bool inside = dx * dx + dy * dy < (w - 3) * (w - 3) && y > 1 && y < h - 1 && x != 6;
            bool hole = (x == 11 || x == 12) && (y == 8 || y == 9);
            // Opaque texels at one edge of rows transparent elsewhere: wrapped, the columns at
            // the other edge blend them too, and flipped, the draw meets them first.
            bool edge = (x == w - 1 && y <= 1) || (x == 0 && y == h - 1);
            if ((inside && !hole) || edge) {
                t[0] = (uint8_t)(x * 11);
                t[1] = (uint8_t)(y * 15);
                t[2] = (uint8_t)(90 + x * y);
                t[3] = (x + y) % 5 == 0 ? 255 : (uint8_t)(60 + (x * 7 + y * 13) % 196);
            } else {
                t[0] = 255;
                t[1] = (x + y) % 2 ? 255 : 0;
                t[2] = 255;
                t[3] = 0;
            }
        }
    RwRaster raster = {};
    raster.width = w;
    raster.height = h;
    raster.depth = 32;
    raster.pixels = texels.data();
    const uint32_t modes[] = {0x3302, 0x1102, 0x2202, 0x4402, 0x3306, 0x1302, 0x4202};
    const CRGBA colours[] = {kWhite, {255, 255, 255, 120}, {180, 255, 90, 255}};
    struct Placement {
        float left, top, right, bottom;
    };
    const Placement placements[] = {
        {3.3f, 2.6f, 12.9f, 9.7f},     // shrunk
        {1.0f, 1.0f, 24.0f, 18.0f},    // texel for pixel
        {0.4f, 0.7f, 29.6f, 21.2f},    // a little larger
        {-7.2f, -5.5f, 60.3f, 41.9f},  // enlarged, cut by the frame
        {28.7f, 3.1f, 2.2f, 23.4f},    // flipped left to right
        {5.5f, 26.0f, 20.5f, -4.0f},   // flipped top to bottom, cut
        {17.1f, 9.9f, 40.0f, 30.0f},   // cut on the right and below
    };
    int changed = 0;
    for (uint32_t mode : modes)
        for (const CRGBA& colour : colours)
            for (const Placement& at : placements)
                for (int translucent = 0; translucent < 2; ++translucent) {
                    SCOPED_TRACE(testing::Message() << "mode " << std::hex << mode << std::dec << " at " << at.left
                                                    << "," << at.top << " alpha " << (int)colour.a << " below "
                                                    << (translucent ? "translucent" : "opaque"));
                    Image drawn(32, 24);
                    FillImage(drawn, 20, 40, 60);
                    if (translucent)
                        for (int y = 0; y < drawn.height; y += 2)
                            for (int x = 0; x < drawn.width; ++x) drawn.At(x, y)[3] = (uint8_t)(x * 8);
                    Image expected = drawn, before = drawn;
                    DrawRaster(drawn, &raster, mode, Rect(at.left, at.top, at.right, at.bottom), colour);
                    LinearDrawPixelByPixel(expected, raster, mode, Rect(at.left, at.top, at.right, at.bottom), colour);
                    for (int y = 0; y < drawn.height; ++y)
                        for (int x = 0; x < drawn.width; ++x)
                            ASSERT_EQ(0, memcmp(drawn.At(x, y), expected.At(x, y), 4)) << "pixel " << x << "," << y;
                    changed += drawn.rgba != before.rgba;
                }
    EXPECT_EQ(changed, 7 * 3 * 7 * 2); // every draw drew something
}

TEST(Renderer, AttachedFrameReceivesTheGamesDrawsAndPrints) {
    TestTexture texture(0x3302);
    CSprite2d sprite;
    sprite.texture = &texture.texture;
    Image frame = Background();
    AttachRenderer(&frame);
    sprite.Draw(Rect(10, 10, 14, 14), kWhite);
    ExpectPixels(frame, {{10, 10, 200, 0, 0}});

    unsigned short text[] = {'H', 'I', 0};
    Image page(200, 100);
    FillImage(page, 0, 0, 0);
    AttachRenderer(&page);
    CFont::PrintString(10.0f, 10.0f, text);
    int lit = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) lit += page.At(x, y)[0] > 0;
    EXPECT_GT(lit, 0) << "the print is drawn";

    AttachRenderer(nullptr);
    Image before = frame;
    sprite.Draw(Rect(0, 0, 20, 20), kWhite);
    EXPECT_EQ(frame.rgba, before.rgba) << "a detached frame is left alone";
}

TEST(Renderer, BackdropIsTheSameForTheSameSize) {
    Image a(320, 180), b(320, 180);
    DrawBackdrop(a);
    DrawBackdrop(b);
    EXPECT_EQ(a.rgba, b.rgba);
    // Dim enough that a logo reads against it, and not flat.
    int brightest = 0, darkest = 255;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        brightest = std::max(brightest, (int)a.rgba[i + 1]);
        darkest = std::min(darkest, (int)a.rgba[i + 1]);
    }
    EXPECT_LT(brightest, 160);
    EXPECT_GT(brightest - darkest, 20);
}

// The first pixel that differs between the pictures before and after a finish but lies in none
// of the boxes the finish says it changed; empty when there is none.
std::string ChangedOutsideTheBoxes(const KeptFrame& kept, const Image& before, const Image& after) {
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            if (memcmp(after.At(x, y), before.At(x, y), 4) == 0) continue;
            bool inside = false;
            for (const PixelBox& box : kept.changed) inside |= x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
            if (!inside) return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// A kept picture that redraws only what changed shows, frame after frame, exactly what drawing
// each frame afresh over the backdrop gives, and says where it changed.
TEST(Renderer, KeptFrameEqualsEachFrameDrawnAfresh) {
    TestTexture texture(0x3302);
    Image backdrop(96, 64);
    DrawBackdrop(backdrop);
    unsigned short name[] = {'F', 'M', 0};
    struct Step {
        const char* what;
        std::vector<std::pair<CRect, CRGBA>> sprites;
        bool print;
    };
    const CRGBA half = {255, 255, 255, 128};
    const std::vector<Step> steps = {
        {"first frame: two logos", {{Rect(10, 4, 30, 24), kWhite}, {Rect(40, 6, 56, 22), half}}, false},
        {"the same again", {{Rect(10, 4, 30, 24), kWhite}, {Rect(40, 6, 56, 22), half}}, false},
        {"sliding by a fraction", {{Rect(12.4f, 4, 32.4f, 24), kWhite}, {Rect(42.4f, 6, 58.4f, 22), half}}, false},
        {"fading", {{Rect(12.4f, 4, 32.4f, 24), half}, {Rect(42.4f, 6, 58.4f, 22), CRGBA{255, 255, 255, 40}}}, false},
        {"overlapping, with the game's text", {{Rect(20, 2, 50, 30), kWhite}, {Rect(30, 10, 60, 40), half}}, true},
        {"the lower one slides, the text stays", {{Rect(22.7f, 2, 52.7f, 30), kWhite}, {Rect(30, 10, 60, 40), half}}, true},
        {"the upper one slides over the text", {{Rect(22.7f, 2, 52.7f, 30), kWhite}, {Rect(8.1f, 30, 38.1f, 60), half}}, true},
        {"one draw fewer", {{Rect(8.1f, 30, 38.1f, 60), half}}, true},
        {"the text alone", {}, true},
        {"nothing", {}, false},
        {"back, off the picture's edge", {{Rect(-8, -8, 12, 12), kWhite}, {Rect(86, 50, 110, 80), half}}, false},
    };
    KeptFrame kept;
    KeptFrameReset(kept, backdrop.width, backdrop.height);
    Image before = backdrop;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Image afresh = backdrop;
        for (const auto& sprite : step.sprites) {
            KeptFrameAddSprite(kept, &texture.texture, sprite.first, sprite.second);
            DrawSprite(afresh, &texture.texture, sprite.first, sprite.second);
        }
        if (step.print) {
            KeptFrameAddPrint(kept, 4.0f, 44.0f, name);
            DrawGameText(afresh, 4.0f, 44.0f, name);
        }
        KeptFrameFinish(kept, backdrop);
        ASSERT_EQ(kept.picture.rgba, afresh.rgba);
        ASSERT_EQ(ChangedOutsideTheBoxes(kept, before, afresh), "");
        before = afresh;
    }
}

// The same over many frames of draws that come and go, slide by fractions of a pixel, fade,
// overlap each other and the text, and reach over the picture's edges, from textures with
// transparent and half-transparent texels: a draw that changes is drawn again with every draw
// that reaches its area, in the frame's order, and nothing else is touched.
TEST(Renderer, KeptFrameEqualsEachFrameDrawnAfreshOverManyChangingFrames) {
    uint8_t texels[3 * 3 * 4];
    for (int i = 0; i < 9; ++i) {
        texels[i * 4 + 0] = (uint8_t)(i * 57 + 10);
        texels[i * 4 + 1] = (uint8_t)(240 - i * 23);
        texels[i * 4 + 2] = (uint8_t)(i * 91);
        texels[i * 4 + 3] = i % 4 == 0 ? 0 : (uint8_t)(i * 31 + 60);
    }
    RwRaster raster = {};
    raster.width = raster.height = 3;
    raster.depth = 32;
    raster.pixels = texels;
    RwTexture linear = {}, nearest = {};
    linear.raster = nearest.raster = &raster;
    linear.filterAddressing = 0x3302;
    nearest.filterAddressing = 0x1101;
    Image backdrop(80, 60);
    DrawBackdrop(backdrop);
    struct Sprite {
        const RwTexture* texture;
        CRect rect;
        CRGBA colour;
    };
    std::vector<Sprite> sprites;
    bool print = true;
    float textX = 6.0f, textY = 40.0f;
    unsigned short name[] = {'R', 'A', 'D', 'I', 'O', 0};
    uint32_t seed = 12345;
    auto next = [&](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    auto fraction = [&]() { return (float)next(1000) / 100.0f - 5.0f; }; // -5 to 5 pixels
    KeptFrame kept;
    KeptFrameReset(kept, backdrop.width, backdrop.height);
    Image before = backdrop;
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        if (sprites.empty() || (next(8) == 0 && sprites.size() < 6)) {
            float x = (float)next(90) - 10.0f, y = (float)next(70) - 10.0f;
            sprites.insert(sprites.begin() + (ptrdiff_t)next((uint32_t)sprites.size() + 1),
                           Sprite{next(2) ? &linear : &nearest, Rect(x, y, x + 4.0f + (float)next(30), y + 4.0f + (float)next(25)),
                                  CRGBA{255, (uint8_t)next(256), 255, (uint8_t)(next(3) ? 255 : next(256))}});
        } else if (next(10) == 0) {
            sprites.erase(sprites.begin() + (ptrdiff_t)next((uint32_t)sprites.size()));
        }
        for (Sprite& sprite : sprites) {
            if (next(3) == 0) {
                float dx = fraction(), dy = next(4) == 0 ? fraction() : 0.0f;
                sprite.rect = Rect(sprite.rect.left + dx, sprite.rect.top + dy, sprite.rect.right + dx, sprite.rect.bottom + dy);
            }
            if (next(8) == 0) sprite.colour.a = (uint8_t)next(256);
        }
        if (next(12) == 0) print = !print;
        if (next(15) == 0) textX = (float)next(40), textY = (float)next(50);
        Image afresh = backdrop;
        for (const Sprite& sprite : sprites) {
            KeptFrameAddSprite(kept, sprite.texture, sprite.rect, sprite.colour);
            DrawSprite(afresh, sprite.texture, sprite.rect, sprite.colour);
        }
        if (print) {
            KeptFrameAddPrint(kept, textX, textY, name);
            DrawGameText(afresh, textX, textY, name);
        }
        KeptFrameFinish(kept, backdrop);
        ASSERT_EQ(kept.picture.rgba, afresh.rgba);
        ASSERT_EQ(ChangedOutsideTheBoxes(kept, before, afresh), "");
        before = afresh;
    }
}

// The one box a finish changed as x0, y0, x1, y1; empty when it changed none or several.
std::vector<int> OnlyChangedBox(const KeptFrame& kept) {
    if (kept.changed.size() != 1) return {};
    const PixelBox& box = kept.changed[0];
    return {box.x0, box.y0, box.x1, box.y1};
}

TEST(Renderer, KeptFrameChangesNothingWhenTheFrameDrawsTheSame) {
    TestTexture texture(0x3302);
    Image backdrop(40, 30);
    DrawBackdrop(backdrop);
    KeptFrame kept;
    KeptFrameReset(kept, backdrop.width, backdrop.height);
    for (int frame = 0; frame < 3; ++frame) {
        KeptFrameAddSprite(kept, &texture.texture, Rect(5, 5, 15, 15), kWhite);
        KeptFrameAddSprite(kept, &texture.texture, Rect(20, 5, 30, 15), kWhite);
        KeptFrameFinish(kept, backdrop);
        if (frame == 0) {
            ASSERT_EQ(kept.changed.size(), 1u);
            EXPECT_EQ(kept.changed[0].x1 * kept.changed[0].y1, 40 * 30) << "the first frame is drawn whole";
        } else {
            EXPECT_TRUE(kept.changed.empty()) << "frame " << frame;
        }
    }
    // Two logos on the same rows are one band; a changed draw changes only that band, and a
    // logo of no opacity beside them (one about to slide in) changes nothing.
    KeptFrameAddSprite(kept, &texture.texture, Rect(5, 5, 15, 15), kWhite);
    KeptFrameAddSprite(kept, &texture.texture, Rect(21, 5, 31, 15), kWhite);
    KeptFrameAddSprite(kept, &texture.texture, Rect(33, 5, 39, 15), CRGBA{255, 255, 255, 0});
    KeptFrameFinish(kept, backdrop);
    EXPECT_EQ(OnlyChangedBox(kept), (std::vector<int>{5, 5, 31, 15}));
    // Only the logo that moved changes, where it was and is: not the one beside it on the same
    // rows, nor the game's text below, which stays as it is while the strip slides.
    unsigned short name[] = {'F', 'M', 0};
    for (float left : {21.0f, 22.5f}) {
        KeptFrameAddSprite(kept, &texture.texture, Rect(5, 5, 15, 15), kWhite);
        KeptFrameAddSprite(kept, &texture.texture, Rect(left, 5, left + 10, 15), kWhite);
        KeptFrameAddPrint(kept, 2.0f, 18.0f, name);
        KeptFrameFinish(kept, backdrop);
    }
    EXPECT_EQ(OnlyChangedBox(kept), (std::vector<int>{21, 5, 32, 15}));
}

// A text drawn in white on black at one pixel per font unit, letters kept apart.
Image TextPage(const std::string& text) {
    TextStyle style;
    style.capHeight = 7.0f;
    style.spacing = 4.0f;
    Image page((int)text.size() * 12 + 8, 16);
    FillImage(page, 0, 0, 0);
    DrawText(page, 4.0f, 2.0f, text, style);
    return page;
}

long Ink(const Image& page) {
    long ink = 0;
    for (size_t i = 0; i < page.rgba.size(); i += 4) ink += page.rgba[i];
    return ink;
}

// The inked pixels as rows of '#' and '.', cut to the ink's bounding box.
std::vector<std::string> Picture(const Image& page) {
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.At(x, y)[0] > 127) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
        rows.emplace_back();
        for (int x = left; x <= right; ++x) rows.back() += page.At(x, y)[0] > 127 ? '#' : '.';
    }
    return rows;
}

TEST(Text, LettersWithManyStrokesAreDrawnAsThemselves) {
    struct Case {
        const char* letter;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {"x", {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
        {"m", {"##.#.", "#.#.#", "#.#.#", "#.#.#", "#...#"}},
        {"X", {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Picture(TextPage(c.letter)), c.picture) << c.letter;
}

TEST(Text, EveryLetterOfATextIsDrawnWhole) {
    std::string printable;
    for (char c = 33; c < 127; ++c) printable += c;
    // The badges' stems, a station name, and every printable character in one text: letters with
    // many strokes late in a text once lost some of theirs.
    for (const std::string text : {"msx", "flashbk", "chatter", "MSX FM", printable.c_str()}) {
        long sum = 0;
        for (char c : text) sum += Ink(TextPage(std::string(1, c)));
        EXPECT_EQ(Ink(TextPage(text)), sum) << text;
    }
}

} // namespace
