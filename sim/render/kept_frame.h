// A picture kept from one game frame to the next, so that a live display redraws only what
// changed. The game's draws and prints of a frame are collected and compared with the last
// frame's, draw by draw; where a draw that differs lay and now lies is put back from the backdrop,
// and the frame's draws that reach there are drawn again, clipped to it. The game's text stays
// untouched while the strip slides. The picture then equals, byte for byte, the backdrop with
// that frame's draws drawn on it afresh, which is what a frame of the preview is.
#pragma once

#include <stdint.h>

#include <vector>

#include "game/game_types.h"
#include "render/image.h"

// One sprite draw (text empty) or one print of the game's, as the renderer takes it.
struct KeptDraw {
    bool print = false;
    const RwTexture* texture = nullptr;
    const RwRaster* raster = nullptr;
    uint32_t filterAddressing = 0;
    CRect rect = {};
    CRGBA colour = {};
    float x = 0.0f, y = 0.0f;
    std::vector<unsigned short> text; // a print's characters, with the terminating zero
};

struct KeptFrame {
    Image picture;
    std::vector<KeptDraw> shown;   // the draws the picture holds
    std::vector<KeptDraw> next;    // the draws of the frame being collected
    std::vector<PixelBox> drawn;   // where each shown draw may have changed the backdrop
    std::vector<PixelBox> changed; // what the last KeptFrameFinish changed: boxes apart in rows
    bool whole = true;             // the next finish repaints every pixel
};

// A new picture of width x height; its first finish draws it whole.
void KeptFrameReset(KeptFrame& kept, int width, int height);

// Collect the frame's draws and prints, in the game's order.
void KeptFrameAddSprite(KeptFrame& kept, const RwTexture* texture, const CRect& rect, const CRGBA& colour);
void KeptFrameAddPrint(KeptFrame& kept, float x, float y, const unsigned short* text);

// Brings the picture to the collected draws over the backdrop (of the picture's size) and
// starts the next collection. `changed` then holds where pixels may differ from the picture
// before: nothing when the frame drew exactly what the last one did.
void KeptFrameFinish(KeptFrame& kept, const Image& backdrop);
