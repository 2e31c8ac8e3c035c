// WebP through libwebp: a still picture, or the first frame of an animation placed on its canvas,
// with the container's EXIF orientation and ICC profile applied. A lossy picture larger than
// the pack maker holds is decoded scaled down by libwebp itself, row by row; a lossless one is
// held whole by libwebp while it decodes, so it is refused past that bound.
#include <string.h>

#include <webp/decode.h>
#include <webp/demux.h>

#include "codecs/codecs.h"

namespace {

// Serves both the header check and the decode. Anything not named, VP8_STATUS_OK included, falls
// to the damaged-data text, so callers test for OK first.
std::string WebpReason(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "a WebP too large to decode in memory";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "a broken WebP (cut short): use a whole copy of it";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "a WebP of a kind libwebp cannot read: save it as PNG or JPEG";
    default: return "a broken WebP (its picture data is damaged): use an undamaged copy";
    }
}

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

} // namespace

// On failure only error is written: picture and facts are set after the last step that can fail.
// facts is written without a null check.
bool DecodeWebp(const std::string& bytes, Image* picture, std::string* error, PictureFacts* facts) {
    // Refers to the caller's bytes without copying them, so they must stay unchanged until the
    // demuxer is deleted.
    WebPData data = {(const uint8_t*)bytes.data(), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&data);
    if (!demux) {
        *error = "a broken WebP (its container is damaged or cut short): use a whole copy of it";
        return false;
    }
    int canvasWidth = (int)WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    int canvasHeight = (int)WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    uint32_t flags = WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS);
    WebPIterator frame;
    // fail releases the iterator even when it runs before WebPDemuxGetFrame has filled it, hence
    // the zeroing.
    memset(&frame, 0, sizeof(frame));
    auto fail = [&](const std::string& reason) {
        WebPDemuxReleaseIterator(&frame);
        WebPDemuxDelete(demux);
        *error = reason;
        return false;
    };
    if (!PictureSizeAllowed((uint64_t)canvasWidth, (uint64_t)canvasHeight, error)) return fail(*error);
    // Frame numbers start at 1; 0 would ask libwebp for the last frame.
    if (!WebPDemuxGetFrame(demux, 1, &frame)) return fail("a WebP without a picture");
    // libwebp writes the frame straight into the canvas at this offset, so the whole rectangle
    // must lie inside it.
    if (frame.x_offset + frame.width > canvasWidth || frame.y_offset + frame.height > canvasHeight)
        return fail("a broken WebP (its first frame reaches past its canvas)");

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return fail("a WebP that this build of libwebp cannot read");
    VP8StatusCode status = WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input);
    if (status != VP8_STATUS_OK) return fail(WebpReason(status));
    int factor = ShrinkFactor((uint64_t)canvasWidth, (uint64_t)canvasHeight);
    // Format 2 is libwebp's value for lossless.
    if (factor > 1 && config.input.format == 2)
        return fail("a lossless WebP of " + Size(canvasWidth, canvasHeight) +
                    ", larger than the pack maker can read within its memory: save it as PNG, or smaller");
    // Past this check a shrunk picture's frame fills its canvas, and with the bounds check above
    // its offsets are therefore 0. The unscaled offsets used below thus stay right on the smaller
    // canvas.
    if (factor > 1 && (frame.width != canvasWidth || frame.height != canvasHeight))
        return fail("an animated WebP of " + Size(canvasWidth, canvasHeight) +
                    ", larger than the pack maker reads of an animation: save its first frame as PNG");

    // The frame's pixels straight into the canvas (scaled as a whole where it is the canvas).
    Image canvas(factor > 1 ? (canvasWidth + factor - 1) / factor : canvasWidth,
                 factor > 1 ? (canvasHeight + factor - 1) / factor : canvasHeight);
    // Shrunk sides round up as in ShrinkFactor: 10001 by a factor of 3 gives 3334.
    int outWidth = factor > 1 ? canvas.width : frame.width, outHeight = factor > 1 ? canvas.height : frame.height;
    if (factor > 1) {
        config.options.use_scaling = 1;
        config.options.scaled_width = outWidth;
        config.options.scaled_height = outHeight;
    }
    config.output.colorspace = MODE_RGBA;
    // The canvas owns the pixels, so WebPFreeDecBuffer leaves them alone.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = canvas.At(frame.x_offset, frame.y_offset);
    config.output.u.RGBA.stride = canvas.width * 4;
    // The bytes from the frame's first pixel to the canvas's end. For a 100x50 canvas and a frame
    // at 10,20 that is 400 * 30 - 40 = 11960, just what a 90x30 frame needs: 29 strides of 400 and
    // a last row of 360.
    config.output.u.RGBA.size =
        (size_t)canvas.width * 4 * (size_t)(canvas.height - frame.y_offset) - (size_t)frame.x_offset * 4;
    status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return fail(WebpReason(status));

    ColourConversion colour;
    WebPChunkIterator chunk;
    if ((flags & ICCP_FLAG) && WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
        StartColourConversion(chunk.chunk.bytes, chunk.chunk.size, ProfileInput::kRgba, &colour);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    if (colour.transform)
        for (int y = 0; y < canvas.height; ++y) ConvertRow(colour, canvas.At(0, y), canvas.At(0, y), canvas.width);
    // A profile that was not applied can still have a description, so the transform decides, and
    // it must be read before EndColourConversion clears it.
    facts->profile = colour.transform ? colour.description : "";
    facts->profileUnused = colour.unused;
    EndColourConversion(&colour);
    int orientation = 1;
    if ((flags & EXIF_FLAG) && WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
        orientation = ExifOrientation(chunk.chunk.bytes, chunk.chunk.size);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    // An animation of a single frame counts as a still picture.
    facts->animated = (flags & ANIMATION_FLAG) != 0 && WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT) > 1;
    facts->orientation = orientation;
    // Orientations 5 to 8 swap the sides. The size reported is the full canvas's, not the shrunk
    // one's: 4000x3000 with orientation 6 gives 3000x4000.
    bool turned = orientation >= 5;
    facts->ownWidth = turned ? canvasHeight : canvasWidth;
    facts->ownHeight = turned ? canvasWidth : canvasHeight;
    WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    *picture = Upright(std::move(canvas), orientation);
    return true;
}
