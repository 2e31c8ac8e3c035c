// A software renderer for the substitute game: what CSprite2d::Draw and CFont::PrintString put
// on a player's screen, drawn into an RGBA frame of the screen's size.
//
// A sprite draw fills the pixels whose centres lie inside the rectangle (left and top edges
// inclusive, right and bottom exclusive), samples the texture as its filter/addressing word asks
// (low byte: 2, 5, 6 linear, anything else nearest; bits 8-11 and 12-15: U and V addressing,
// 1 wrap, 2 mirror, 3 clamp, 4 border, anything else wrap), multiplies by the CRGBA colour and
// blends the result over the frame by its alpha, as the game's 2-D pipeline does.
#pragma once

#include "game/game_types.h"
#include "render/image.h"

// A dim evening road under a dusky sky, so logos of any colour read against it. The same size
// always gives the same pixels.
void DrawBackdrop(Image& frame);

// One textured rectangle. A null texture or raster draws the colour alone, as the game does for
// an untextured sprite. Each drawing operation returns the pixels it may have changed.
//
// A draw given a clip changes only the pixels in it, and those exactly as the same draw
// unclipped would: each pixel's colour depends on its own position alone. The ...Box functions
// say which pixels a draw unclipped may change, without drawing: what it returns.
PixelBox DrawSprite(Image& frame, const RwTexture* texture, const CRect& rect, const CRGBA& colour);
PixelBox DrawRaster(Image& frame, const RwRaster* raster, uint32_t filterAddressing, const CRect& rect,
                    const CRGBA& colour, const PixelBox& clip = kNoClip);
PixelBox RasterBox(const Image& frame, const CRect& rect, const CRGBA& colour);

// The game's station-name text printed at (x, y): its top left, capitals 4.5 % of the frame's
// height, in the HUD's radio colour with a drop shadow.
PixelBox DrawGameText(Image& frame, float x, float y, const unsigned short* text, const PixelBox& clip = kNoClip);
PixelBox GameTextBox(const Image& frame, float x, float y, const unsigned short* text);

// Attaches the renderer to the substitute game: from now on every sprite draw and every print
// that reaches the game's own routine is drawn into frame. Null detaches (the game then draws
// nothing and allocates nothing for it).
void AttachRenderer(Image* frame);
