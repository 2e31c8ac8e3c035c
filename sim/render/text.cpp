/*
 * Lays text out as axis-aligned rectangles with stb_easy_font, then measures them or blends them
 * into a picture. Strokes produces the rectangles in pixels, and measuring, boxing and drawing all
 * start from it, so they agree on where the ink lies. TextBox and DrawText also share StrokesBox,
 * which turns the rectangles into whole pixels inside the picture. GameTextToAscii stands apart:
 * it turns the game's 16-bit text into characters this font can show.
 */
#include "render/text.h"

#include <math.h>

#include <algorithm>

#include <stb/stb_easy_font.h>

namespace {

struct Stroke {
    float left, top, right, bottom;
};

// The font's strokes for the text, scaled to pixels and offset to (x, y).
std::vector<Stroke> Strokes(float x, float y, const std::string& text, const TextStyle& style) {
    std::string ascii = text;
    // A newline becomes '?' too, so the layout is always a single line. The range also keeps the
    // table look-ups below within bounds, since each reads the entry after its own glyph.
    for (char& c : ascii)
        if ((unsigned char)c < 32 || (unsigned char)c > 126) c = '?';
    // The font writes one quad (four 16-byte vertices) per segment of a glyph and silently stops
    // when the buffer is full, so the buffer is sized from the font's own segment counts: a guess
    // per letter dropped the last strokes of busy texts (the x of "msx" came out as ">").
    size_t segments = 0;
    for (char c : ascii) {
        const auto* glyph = &stb_easy_font_charinfo[(unsigned char)c - 32];
        // Each entry holds the index of its glyph's first segment, so the difference from the next
        // entry is the glyph's own count.
        segments += (size_t)(glyph[1].h_seg - glyph[0].h_seg) + (size_t)(glyph[1].v_seg - glyph[0].v_seg);
    }
    // The spare 64 bytes keep the buffer non-empty for text without segments, such as a single
    // space.
    std::vector<char> vertices(segments * 64 + 64);
    // The spacing is a global setting of the font library, so it is put back to 0 after the layout
    // and does not carry over into later prints.
    stb_easy_font_spacing(style.spacing);
    int quads = stb_easy_font_print(0.0f, 0.0f, &ascii[0], nullptr, vertices.data(), (int)vertices.size());
    stb_easy_font_spacing(0.0f);
    float scale = style.capHeight / 7.0f; // the font's capitals are 7 units tall
    std::vector<Stroke> strokes;
    for (int q = 0; q < quads; ++q) {
        const float* v0 = (const float*)(vertices.data() + (size_t)q * 64);
        // Byte 32 is the third vertex, the corner diagonally opposite the first; the two together
        // give the whole rectangle.
        const float* v2 = (const float*)(vertices.data() + (size_t)q * 64 + 32);
        // Bold widens in font units, before scaling. With capHeight 14 the scale is 2, so a 1-unit
        // stroke with bold 0.25 becomes (1 + 0.5) * 2 = 3 pixels wide.
        Stroke s = {fminf(v0[0], v2[0]) - style.bold, fminf(v0[1], v2[1]) - style.bold,
                    fmaxf(v0[0], v2[0]) + style.bold, fmaxf(v0[1], v2[1]) + style.bold};
        strokes.push_back({x + s.left * scale, y + s.top * scale, x + s.right * scale, y + s.bottom * scale});
    }
    return strokes;
}

} // namespace

TextBounds MeasureText(const std::string& text, const TextStyle& style) {
    TextBounds bounds;
    std::vector<Stroke> strokes = Strokes(0.0f, 0.0f, text, style);
    // Text without ink, empty or only spaces, measures as all zeros.
    if (strokes.empty()) return bounds;
    bounds = {strokes[0].left, strokes[0].top, strokes[0].right, strokes[0].bottom};
    for (const Stroke& s : strokes) {
        bounds.left = fminf(bounds.left, s.left);
        bounds.top = fminf(bounds.top, s.top);
        bounds.right = fmaxf(bounds.right, s.right);
        bounds.bottom = fmaxf(bounds.bottom, s.bottom);
    }
    return bounds;
}

namespace {

// The pixels the strokes touch, within the picture.
PixelBox StrokesBox(const std::vector<Stroke>& strokes, const Image& target) {
    if (strokes.empty()) return {};
    // Starts inverted, so that the first stroke replaces these values, or leaves the box empty if
    // it lies beyond the picture.
    int x0 = target.width, y0 = target.height, x1 = -1, y1 = -1;
    for (const Stroke& s : strokes) {
        x0 = std::min(x0, (int)floorf(s.left));
        y0 = std::min(y0, (int)floorf(s.top));
        // Right and bottom are exclusive: a stroke from 3.2 to 5.1 touches pixels 3, 4 and 5,
        // giving 3 .. 6.
        x1 = std::max(x1, (int)ceilf(s.right));
        y1 = std::max(y1, (int)ceilf(s.bottom));
    }
    PixelBox box = {std::max(x0, 0), std::max(y0, 0), std::min(x1, target.width), std::min(y1, target.height)};
    return IsEmpty(box) ? PixelBox{} : box;
}

} // namespace

PixelBox TextBox(const Image& target, float x, float y, const std::string& text, const TextStyle& style) {
    return StrokesBox(Strokes(x, y, text, style), target);
}

PixelBox DrawText(Image& target, float x, float y, const std::string& text, const TextStyle& style,
                  const PixelBox& clip) {
    std::vector<Stroke> strokes = Strokes(x, y, text, style);
    PixelBox box = Intersect(StrokesBox(strokes, target), clip);
    if (IsEmpty(box)) return {};
    const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    // Coverage from 4 x 4 samples a pixel; strokes that overlap are counted once.
    int w = x1 - x0, h = y1 - y0;
    // One 16-bit mask a pixel, a bit for each sample, allocated for the clipped box only.
    std::vector<uint16_t> samples((size_t)w * (size_t)h, 0);
    for (const Stroke& s : strokes) {
        int px0 = std::max(x0, (int)floorf(s.left)), px1 = std::min(x1, (int)ceilf(s.right));
        int py0 = std::max(y0, (int)floorf(s.top)), py1 = std::min(y1, (int)ceilf(s.bottom));
        for (int py = py0; py < py1; ++py) {
            for (int j = 0; j < 4; ++j) {
                // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel. They are taken from
                // the pixel's position in the picture, not in the box, which is why a clip cannot
                // change the result.
                float sy = (float)py + ((float)j + 0.5f) * 0.25f;
                if (sy < s.top || sy >= s.bottom) continue;
                for (int px = px0; px < px1; ++px) {
                    uint16_t& bits = samples[(size_t)(py - y0) * (size_t)w + (size_t)(px - x0)];
                    for (int i = 0; i < 4; ++i) {
                        float sx = (float)px + ((float)i + 0.5f) * 0.25f;
                        // Half-open edges, so two strokes that meet share no sample. Setting a bit
                        // twice has no effect, which is how overlaps count once.
                        if (sx >= s.left && sx < s.right) bits = (uint16_t)(bits | (1u << (j * 4 + i)));
                    }
                }
            }
        }
    }
    float alpha = (float)style.colour[3] / 255.0f;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            int covered = __builtin_popcount(samples[(size_t)py * (size_t)w + (size_t)px]);
            if (covered == 0) continue;
            // Coverage scales the style's alpha: 8 of 16 samples at alpha 128 blend with 128 / 255
            // * 0.5, about 0.25.
            BlendOver(target.At(x0 + px, y0 + py), style.colour[0], style.colour[1], style.colour[2],
                      alpha * (float)covered / 16.0f);
        }
    }
    return box;
}

std::string GameTextToAscii(const unsigned short* text) {
    std::string ascii;
    // A null text gives an empty string. The limit of 255 also ends the loop on text with no
    // terminator in that range.
    for (int i = 0; text && text[i] && i < 255; ++i) ascii += text[i] >= 32 && text[i] < 127 ? (char)text[i] : '?';
    return ascii;
}
