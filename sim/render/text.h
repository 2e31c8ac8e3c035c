// Text in a small built-in bitmap font (stb_easy_font's glyphs, made of axis-aligned strokes),
// drawn anti-aliased at any size: the game's station name, the contact sheet's labels and the
// placeholder logos' names. ASCII only; other characters show as '?'.
#pragma once

#include <string>

#include "render/image.h"

struct TextStyle {
    float capHeight = 12.0f; // height of a capital letter in pixels
    float bold = 0.0f;       // extra stroke width on each side, in font units (a stroke is 1)
    float spacing = 0.0f;    // extra space between letters, in font units
    uint8_t colour[4] = {255, 255, 255, 255};
};

// The inked area of the text drawn at (0, 0), in pixels: left, top, right, bottom.
struct TextBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
};
TextBounds MeasureText(const std::string& text, const TextStyle& style);

// Draws the text with the top left of its first letter's cell at (x, y): capitals span
// y .. y + capHeight, descenders reach below. Returns the pixels it may have changed. With a
// clip, only the pixels in it are drawn, as they are without one; TextBox is what the text
// drawn unclipped returns.
PixelBox DrawText(Image& target, float x, float y, const std::string& text, const TextStyle& style,
                  const PixelBox& clip = kNoClip);
PixelBox TextBox(const Image& target, float x, float y, const std::string& text, const TextStyle& style);

// The text of a game string of 16-bit characters, up to its terminating zero (at most 255).
std::string GameTextToAscii(const unsigned short* text);
