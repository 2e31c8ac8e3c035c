// JPEG through libjpeg-turbo and the first frame of a GIF through giflib, for the host builds.
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>
#include <jerror.h>
#include <gif_lib.h>

#include "pack/codecs.h"
#include "pack/pack.h"

namespace {

// libjpeg reports errors through a callback that must not return: it jumps back here.
struct JpegError {
    // Has to stay the first member: libjpeg hands the callbacks a pointer to it, which they cast
    // to the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

void JpegExit(j_common_ptr info) {
    JpegError* error = (JpegError*)info->err;
    error->manager.format_message(info, error->message);
    longjmp(error->back, 1);
}

// Warnings are libjpeg's way of saying that data is missing: it fills the rest with grey. A
// file cut short is refused instead; lesser warnings (stray bytes between markers) pass.
void JpegMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning about damaged data and 0 or more for trace messages, so the
    // latter are ignored here.
    if (level >= 0 || info->err->msg_code != JWRN_JPEG_EOF) return;
    JpegError* error = (JpegError*)info->err;
    snprintf(error->message, sizeof(error->message), "cut short");
    longjmp(error->back, 1);
}

// libjpeg keeps a progressive file's coefficients whole; it fails cleanly past this.
const long kJpegMemoryLimit = 128L * 1024 * 1024;

} // namespace

// Reads the header, picks the scale and checks the scaled size, and only then allocates and
// decodes row by row. Any libjpeg error on the way lands in the setjmp branch, which frees the
// decoder. The caller's picture is replaced only at the very end.
bool DecodeJpeg(const std::string& bytes, int outputSize, bool fill, Image* picture, std::string* error, int* ownWidth,
                int* ownHeight) {
    jpeg_decompress_struct info;
    JpegError failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegExit;
    failure.manager.emit_message = JpegMessage;
    failure.message[0] = 0;
    // Made before setjmp, so that a jump back leaves them whole and they are freed on return.
    Image decoded;
    std::vector<uint8_t> row;
    if (setjmp(failure.back)) {
        jpeg_destroy_decompress(&info);
        *error = std::string("a broken JPEG (") + failure.message + ")";
        return false;
    }
    jpeg_create_decompress(&info);
    // Has to follow jpeg_create_decompress, which sets up info.mem.
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    // The decoder reads straight from bytes without a copy, so they must stay unchanged until it
    // is destroyed.
    jpeg_mem_src(&info, (const unsigned char*)bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);

    uint64_t width = info.image_width, height = info.image_height;
    if (width * height > 64 * (uint64_t)kPackMaxPixels) {
        // Even an eighth of each side would be too many pixels.
        PictureSizeAllowed(width, height, error);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // For a 4000 x 3000 picture and outputSize 500, fitting follows 4000 and ends at 8 (4000 / 8 =
    // 500). With fill it follows 3000 and stops at 4, since 3000 / 8 = 375 would be too small.
    uint64_t fitted = fill ? (width < height ? width : height) : (width > height ? width : height);
    unsigned denominator = 1;
    while (denominator < 8 && fitted / (denominator * 2) >= (uint64_t)outputSize) denominator *= 2;
    info.scale_num = 1;
    info.scale_denom = denominator;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither into RGB, so the loop below does that last step
    // itself. Both output formats take 4 bytes a pixel, which is why one row buffer serves either.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    // Works out the scaled size without decoding, so the limit is checked before anything large is
    // allocated.
    jpeg_calc_output_dimensions(&info);
    if (!PictureSizeAllowed(info.output_width, info.output_height, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    decoded = Image((int)info.output_width, (int)info.output_height);
    row.resize((size_t)info.output_width * 4);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = (int)info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = decoded.At(0, y);
        for (size_t x = 0; x < info.output_width; ++x) {
            const uint8_t* in = &row[x * 4];
            if (cmyk) {
                // Adobe's files store CMYK inverted; the others as written.
                unsigned c = in[0], m = in[1], yl = in[2], k = in[3];
                // From here 255 means no ink in either case, so each colour is simply multiplied
                // by k: c = 200 with k = 128 gives (25600 + 127) / 255 = 100.
                if (!info.saw_Adobe_marker) c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
                out[x * 4 + 0] = (uint8_t)((c * k + 127) / 255);
                out[x * 4 + 1] = (uint8_t)((m * k + 127) / 255);
                out[x * 4 + 2] = (uint8_t)((yl * k + 127) / 255);
                out[x * 4 + 3] = 255;
            } else {
                memcpy(&out[x * 4], in, 4);
            }
        }
    }
    *ownWidth = (int)info.image_width;
    *ownHeight = (int)info.image_height;
    // This can still jump back: it reads on to the end marker, so a file cut short after its last
    // row is refused too, with the caller's picture untouched.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *picture = std::move(decoded);
    return true;
}

namespace {

// A read position in bytes it does not own; at never passes their size.
struct GifSource {
    const std::string* bytes;
    size_t at;
};

// Near the end it hands over what is left and returns that count, which giflib takes as a failed
// read: with 2 bytes left, a request for 5 returns 2.
int GifRead(GifFileType* gif, GifByteType* into, int count) {
    GifSource* source = (GifSource*)gif->UserData;
    size_t left = source->bytes->size() - source->at;
    size_t taken = count < 0 ? 0 : (size_t)count < left ? (size_t)count : left;
    memcpy(into, source->bytes->data() + source->at, taken);
    source->at += taken;
    return (int)taken;
}

// GifErrorString returns null for a code it does not know, and a string must not be built from
// that.
std::string GifReason(int code) {
    const char* text = GifErrorString(code);
    return std::string("a broken GIF (") + (text ? text : "unreadable") + ")";
}

} // namespace

// Walks the records up to the first image, remembering the transparent index on the way, then
// copies that image's rows onto the screen. Later frames are never read.
bool DecodeGifFirstFrame(const std::string& bytes, Image* picture, std::string* error) {
    GifSource source = {&bytes, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&source, GifRead, &code);
    if (!gif) {
        *error = GifReason(code);
        return false;
    }
    // Every failure after opening leaves through here, so gif is closed once. The reason is
    // already a finished string by then, though it often comes from gif->Error.
    auto fail = [&](const std::string& reason) {
        *error = reason;
        DGifCloseFile(gif, &code);
        return false;
    };
    // Matches no pixel index, so without a control block every colour is opaque.
    int transparent = -1;
    while (true) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return fail(GifReason(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) return fail("a GIF without a picture");
        if (record == EXTENSION_RECORD_TYPE) {
            int function = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &function, &extension) == GIF_ERROR) return fail(GifReason(gif->Error));
            // The first byte is the block's length and the data follows it.
            if (function == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
            }
            // The remaining sub-blocks have to be read through before the next record can be; a
            // null extension marks the end.
            while (extension)
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) return fail(GifReason(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(GifReason(gif->Error));
        break;
    }
    const GifImageDesc& frame = gif->Image;
    // A file that gives no screen size gets the frame's own.
    int width = gif->SWidth > 0 ? gif->SWidth : frame.Width;
    int height = gif->SHeight > 0 ? gif->SHeight : frame.Height;
    // Both sizes count: the screen sets the size of the output and the frame that of the line
    // buffer, and a small screen may come with a huge frame.
    if (!PictureSizeAllowed((uint64_t)width, (uint64_t)height, error) ||
        !PictureSizeAllowed((uint64_t)frame.Width, (uint64_t)frame.Height, error))
        return fail(*error);
    // The frame's own palette wins over the file's shared one.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours) return fail("a GIF without colours");

    Image decoded(width, height); // transparent where the first frame does not reach
    std::vector<GifPixelType> line((size_t)frame.Width);
    // Interlaced frames come in four passes of rows.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // With 10 interlaced rows the passes bring rows 0 and 8, then 4, then 2 and 6, then 1, 3,
        // 5, 7 and 9.
        for (int y = frame.Interlace ? kStart[pass] : 0; y < frame.Height; y += frame.Interlace ? kStep[pass] : 1) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return fail(GifReason(gif->Error));
            int screenY = frame.Top + y;
            // Skipped only after the line was read, since lines can only be taken in order.
            if (screenY < 0 || screenY >= height) continue;
            for (int x = 0; x < frame.Width; ++x) {
                int screenX = frame.Left + x;
                int index = line[(size_t)x];
                // The frame may stick out of the screen, and an index may lie past the end of the
                // palette; such pixels stay transparent.
                if (screenX < 0 || screenX >= width || index == transparent || index >= colours->ColorCount) continue;
                uint8_t* out = decoded.At(screenX, screenY);
                out[0] = colours->Colors[index].Red;
                out[1] = colours->Colors[index].Green;
                out[2] = colours->Colors[index].Blue;
                out[3] = 255;
            }
        }
    }
    // frame and colours point into gif, so it is closed only after the last pixel is copied.
    DGifCloseFile(gif, &code);
    *picture = std::move(decoded);
    return true;
}
