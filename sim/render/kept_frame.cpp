#include "render/kept_frame.h"

#include <string.h>

#include <algorithm>

#include "render/renderer.h"

namespace {

bool SameDraw(const KeptDraw& a, const KeptDraw& b) {
    return a.print == b.print && a.texture == b.texture && a.raster == b.raster &&
           a.filterAddressing == b.filterAddressing && memcmp(&a.rect, &b.rect, sizeof(CRect)) == 0 &&
           memcmp(&a.colour, &b.colour, sizeof(CRGBA)) == 0 && memcmp(&a.x, &b.x, sizeof(float)) == 0 &&
           memcmp(&a.y, &b.y, sizeof(float)) == 0 && a.text == b.text;
}

// Joins boxes that share a row into one, until every two boxes are apart in rows: the strip's
// logos become one band, the game's text at the bottom another.
void JoinRows(std::vector<PixelBox>& boxes) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return IsEmpty(b); }),
                boxes.end());
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i)
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                PixelBox& a = boxes[i];
                const PixelBox& b = boxes[j];
                if (a.y0 >= b.y1 || b.y0 >= a.y1) continue;
                a = Union(a, b);
                boxes.erase(boxes.begin() + (ptrdiff_t)j);
                joined = true;
            }
    }
}

void CopyBox(Image& target, const Image& source, const PixelBox& box) {
    size_t bytes = (size_t)(box.x1 - box.x0) * 4;
    for (int y = box.y0; y < box.y1; ++y) memcpy(target.At(box.x0, y), source.At(box.x0, y), bytes);
}

PixelBox Draw(Image& picture, const KeptDraw& draw, const PixelBox& clip) {
    if (draw.print) return DrawGameText(picture, draw.x, draw.y, draw.text.data(), clip);
    return DrawRaster(picture, draw.raster, draw.filterAddressing, draw.rect, draw.colour, clip);
}

PixelBox BoxOf(const Image& picture, const KeptDraw& draw) {
    if (draw.print) return GameTextBox(picture, draw.x, draw.y, draw.text.data());
    return RasterBox(picture, draw.rect, draw.colour);
}

} // namespace

void KeptFrameReset(KeptFrame& kept, int width, int height) {
    kept.picture = Image(width, height);
    kept.shown.clear();
    kept.next.clear();
    kept.drawn.clear();
    kept.changed.clear();
    kept.whole = true;
}

void KeptFrameAddSprite(KeptFrame& kept, const RwTexture* texture, const CRect& rect, const CRGBA& colour) {
    KeptDraw draw;
    draw.texture = texture;
    draw.raster = texture ? texture->raster : nullptr;
    draw.filterAddressing = texture ? texture->filterAddressing : 0;
    draw.rect = rect;
    draw.colour = colour;
    kept.next.push_back(draw);
}

void KeptFrameAddPrint(KeptFrame& kept, float x, float y, const unsigned short* text) {
    KeptDraw draw;
    draw.print = true;
    draw.x = x;
    draw.y = y;
    for (int i = 0; text && text[i] && i < 255; ++i) draw.text.push_back(text[i]);
    draw.text.push_back(0);
    kept.next.push_back(draw);
}

void KeptFrameFinish(KeptFrame& kept, const Image& backdrop) {
    kept.changed.clear();
    std::vector<PixelBox> boxes(kept.next.size()); // where each of this frame's draws may change it
    if (kept.whole) {
        memcpy(kept.picture.rgba.data(), backdrop.rgba.data(), kept.picture.rgba.size());
        for (size_t i = 0; i < kept.next.size(); ++i) boxes[i] = Draw(kept.picture, kept.next[i], kNoClip);
        kept.changed.push_back({0, 0, kept.picture.width, kept.picture.height});
        kept.whole = false;
    } else {
        // The areas to draw again: where a draw that differs from the one in its place in the
        // shown frame lay and now lies. When the frames have different numbers of draws, every
        // draw's. Any pixel outside them was made by the same draws in the same order as this
        // frame's, so it is this frame's already.
        bool paired = kept.next.size() == kept.shown.size();
        for (size_t i = 0; i < kept.next.size(); ++i) {
            if (paired && SameDraw(kept.next[i], kept.shown[i])) {
                boxes[i] = kept.drawn[i];
                continue;
            }
            boxes[i] = BoxOf(kept.picture, kept.next[i]);
            kept.changed.push_back(boxes[i]);
            if (paired) kept.changed.push_back(kept.drawn[i]);
        }
        if (!paired) kept.changed.insert(kept.changed.end(), kept.drawn.begin(), kept.drawn.end());
        JoinRows(kept.changed);
        // Each area is put back from the backdrop and every draw that reaches into it is drawn
        // again there alone, in the frame's order: the pixels a fresh copy of the backdrop with
        // this frame's draws has.
        for (const PixelBox& area : kept.changed) {
            CopyBox(kept.picture, backdrop, area);
            for (size_t i = 0; i < kept.next.size(); ++i)
                if (!IsEmpty(Intersect(boxes[i], area))) Draw(kept.picture, kept.next[i], area);
        }
    }
    kept.drawn.swap(boxes);
    kept.shown.swap(kept.next);
    kept.next.clear();
}
