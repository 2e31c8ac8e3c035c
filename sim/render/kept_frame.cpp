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

bool SameDraws(const std::vector<KeptDraw>& a, const std::vector<KeptDraw>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameDraw(a[i], b[i])) return false;
    return true;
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
                a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                boxes.erase(boxes.begin() + (ptrdiff_t)j);
                joined = true;
            }
    }
}

void CopyBox(Image& target, const Image& source, const PixelBox& box) {
    size_t bytes = (size_t)(box.x1 - box.x0) * 4;
    for (int y = box.y0; y < box.y1; ++y) memcpy(target.At(box.x0, y), source.At(box.x0, y), bytes);
}

PixelBox Draw(Image& picture, const KeptDraw& draw) {
    if (draw.print) return DrawGameText(picture, draw.x, draw.y, draw.text.data());
    return DrawRaster(picture, draw.raster, draw.filterAddressing, draw.rect, draw.colour);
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
    if (!kept.whole && SameDraws(kept.next, kept.shown)) {
        kept.next.clear();
        return;
    }
    // Every pixel outside the boxes the shown draws changed is the backdrop's already, so
    // putting those boxes back gives the bare backdrop, on which the new draws go as on a fresh
    // copy.
    if (kept.whole) {
        memcpy(kept.picture.rgba.data(), backdrop.rgba.data(), kept.picture.rgba.size());
        kept.changed.push_back({0, 0, kept.picture.width, kept.picture.height});
    } else {
        kept.changed = kept.drawn;
        JoinRows(kept.changed);
        for (const PixelBox& box : kept.changed) CopyBox(kept.picture, backdrop, box);
    }
    kept.drawn.clear();
    for (const KeptDraw& draw : kept.next) kept.drawn.push_back(Draw(kept.picture, draw));
    if (!kept.whole) {
        kept.changed.insert(kept.changed.end(), kept.drawn.begin(), kept.drawn.end());
        JoinRows(kept.changed);
    }
    kept.whole = false;
    kept.shown.swap(kept.next);
    kept.next.clear();
}
