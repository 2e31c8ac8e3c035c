// JPEG through libjpeg-turbo and the first frame of a GIF through giflib, for the host builds.
// The JPEG decoder refuses whatever libjpeg finds damaged, rather than fill it with grey.
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>
#include <jerror.h>
#include <gif_lib.h>

#include "codecs/codecs.h"
#include "codecs/picture.h"

namespace {

// libjpeg reports errors through a callback that must not return: it jumps back here.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX + 200];
};

// libjpeg's failures in words a modder can act on; others as libjpeg says them.
void JpegExit(j_common_ptr info) {
    JpegError* error = (JpegError*)info->err;
    int code = error->manager.msg_code;
    if (code == JERR_BAD_PRECISION) {
        snprintf(error->message, sizeof(error->message), "a %d-bit JPEG, which this tool cannot read: save it as an "
                 "ordinary 8-bit JPEG or PNG", error->manager.msg_parm.i[0]);
    } else if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY) {
        // A progressive file's coefficients are held whole until its last scan.
        snprintf(error->message, sizeof(error->message), "a progressive JPEG too large to read within the pack "
                 "maker's memory: save it as an ordinary (baseline) JPEG, or smaller");
    } else {
        char said[JMSG_LENGTH_MAX];
        error->manager.format_message(info, said);
        snprintf(error->message, sizeof(error->message), "a broken JPEG (%s)", said);
    }
    longjmp(error->back, 1);
}

// Warnings are libjpeg's way of saying that data is corrupt or missing: it goes on with grey or
// garbage blocks, so the picture is refused (stray bytes before a marker included: damaged data
// leaves them too). Only those that say nothing of the picture's data pass: an unknown JFIF
// revision, an odd Adobe marker, a damaged ICC profile (then not used).
void JpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC) return;
    JpegError* error = (JpegError*)info->err;
    if (code == JWRN_JPEG_EOF) {
        snprintf(error->message, sizeof(error->message), "a broken JPEG (cut short): use a whole copy of it");
    } else {
        char said[JMSG_LENGTH_MAX];
        error->manager.format_message(info, said);
        snprintf(error->message, sizeof(error->message), "a broken JPEG (%s): its picture data is damaged; use an "
                 "undamaged copy, or open it in an editor and save it again", said);
    }
    longjmp(error->back, 1);
}

// A progressive file of a great many scans makes the decoder go over the whole picture each
// time: hostile files do so to take minutes. The same limit as libjpeg-turbo's TurboJPEG API
// offers for untrusted files.
const int kJpegMaxScans = 500;

void JpegScans(j_common_ptr common) {
    j_decompress_ptr info = (j_decompress_ptr)common;
    if (info->is_decompressor && info->input_scan_number > kJpegMaxScans) {
        JpegError* error = (JpegError*)info->err;
        snprintf(error->message, sizeof(error->message), "a JPEG of more than %d scans, which no camera or editor "
                 "writes (it is made to keep a decoder busy): save it again as an ordinary JPEG", kJpegMaxScans);
        longjmp(error->back, 1);
    }
}

// libjpeg keeps a progressive file's coefficients whole; it fails cleanly past this, which with
// the file's bytes keeps the pack maker within 256 MB.
const long kJpegMemoryLimit = 150L * 1024 * 1024;

} // namespace

bool DecodeJpeg(const std::string& bytes, int outputSize, bool fill, Image* picture, std::string* error,
                PictureFacts* facts) {
    jpeg_decompress_struct info;
    JpegError failure;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegExit;
    failure.manager.emit_message = JpegMessage;
    failure.message[0] = 0;
    // Made before setjmp, so that a jump back leaves them whole and they are freed on return.
    Image decoded;
    std::vector<uint8_t> row;
    ColourConversion colour;
    std::string profile;
    if (setjmp(failure.back)) {
        jpeg_destroy_decompress(&info);
        EndColourConversion(&colour);
        *error = failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    progress.progress_monitor = JpegScans;
    info.progress = &progress;
    jpeg_mem_src(&info, (const unsigned char*)bytes.data(), (unsigned long)bytes.size());
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF); // EXIF
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF); // ICC profile
    jpeg_read_header(&info, TRUE);

    uint64_t width = info.image_width, height = info.image_height;
    if (!PictureSizeAllowed(width, height, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    int orientation = 1;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 && memcmp(marker->data, "Exif\0\0", 6) == 0) {
            orientation = ExifOrientation(marker->data, marker->data_length);
            break;
        }
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
    if (jpeg_read_icc_profile(&info, &icc, &iccSize) && icc) profile.assign((const char*)icc, iccSize);
    free(icc);

    // Upright, the side that fitting maps to the output is the other one of a turned photo, but
    // fill's shorter side and inside's longer side are the same either way.
    uint64_t fitted = fill ? (width < height ? width : height) : (width > height ? width : height);
    unsigned denominator = 1;
    while (denominator < 8 && (fitted / (denominator * 2) >= (uint64_t)outputSize ||
                               ShrinkFactor(width / denominator, height / denominator) > 1))
        denominator *= 2;
    info.scale_num = 1;
    info.scale_denom = denominator;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    StartColourConversion((const uint8_t*)profile.data(), profile.size(), cmyk ? ProfileInput::kCmyk : grey ? ProfileInput::kGreyRgba
                                                                                  : ProfileInput::kRgba,
                          &colour);
    jpeg_calc_output_dimensions(&info);
    jpeg_start_decompress(&info);
    decoded = Image((int)info.output_width, (int)info.output_height);
    row.resize((size_t)info.output_width * 4);
    while (info.output_scanline < info.output_height) {
        int y = (int)info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint8_t* out = decoded.At(0, y);
        if (colour.transform) {
            // Into the picture's row, which the conversion gives its colours only.
            ConvertRow(colour, row.data(), out, (int)info.output_width);
            for (size_t x = 0; x < info.output_width; ++x) out[x * 4 + 3] = 255;
            continue;
        }
        for (size_t x = 0; x < info.output_width; ++x) {
            const uint8_t* in = &row[x * 4];
            if (cmyk) {
                // As libjpeg's own djpeg and the browsers read CMYK: stored inverted, as Adobe's
                // programs write it (255 is no ink), with or without Adobe's marker.
                unsigned c = in[0], m = in[1], yl = in[2], k = in[3];
                out[x * 4 + 0] = (uint8_t)((c * k + 127) / 255);
                out[x * 4 + 1] = (uint8_t)((m * k + 127) / 255);
                out[x * 4 + 2] = (uint8_t)((yl * k + 127) / 255);
                out[x * 4 + 3] = 255;
            } else {
                memcpy(&out[x * 4], in, 4);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    facts->profile = colour.transform ? colour.description : "";
    facts->profileUnused = colour.unused;
    EndColourConversion(&colour);
    bool turned = orientation >= 5;
    facts->orientation = orientation;
    facts->ownWidth = (int)(turned ? height : width);
    facts->ownHeight = (int)(turned ? width : height);
    *picture = Upright(std::move(decoded), orientation);
    return true;
}

namespace {

struct GifSource {
    const std::string* bytes;
    size_t at;
};

int GifRead(GifFileType* gif, GifByteType* into, int count) {
    GifSource* source = (GifSource*)gif->UserData;
    size_t left = source->bytes->size() - source->at;
    size_t taken = count < 0 ? 0 : (size_t)count < left ? (size_t)count : left;
    memcpy(into, source->bytes->data() + source->at, taken);
    source->at += taken;
    return (int)taken;
}

std::string GifReason(int code) {
    const char* text = GifErrorString(code);
    return std::string("a broken GIF (") + (text ? text : "unreadable") +
           "): its data is damaged or cut short; use a whole, undamaged copy, or open it in an editor and save "
           "it again";
}

} // namespace

bool DecodeGifFirstFrame(const std::string& bytes, Image* picture, std::string* error, PictureFacts* facts) {
    GifSource source = {&bytes, 0};
    int code = 0;
    GifFileType* gif = DGifOpen(&source, GifRead, &code);
    if (!gif) {
        *error = GifReason(code);
        return false;
    }
    auto fail = [&](const std::string& reason) {
        *error = reason;
        DGifCloseFile(gif, &code);
        return false;
    };
    int transparent = -1;
    while (true) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return fail(GifReason(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) return fail("a GIF without a picture");
        if (record == EXTENSION_RECORD_TYPE) {
            int function = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &function, &extension) == GIF_ERROR) return fail(GifReason(gif->Error));
            if (function == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
            }
            while (extension)
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) return fail(GifReason(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(GifReason(gif->Error));
        break;
    }
    const GifImageDesc& frame = gif->Image;
    int width = gif->SWidth > 0 ? gif->SWidth : frame.Width;
    int height = gif->SHeight > 0 ? gif->SHeight : frame.Height;
    if (!PictureSizeAllowed((uint64_t)width, (uint64_t)height, error) ||
        !PictureSizeAllowed((uint64_t)frame.Width, (uint64_t)frame.Height, error))
        return fail(*error);
    // giflib's own gif2rgb refuses a frame that leaves its logical screen, where browsers each
    // do something of their own; so does the pack maker, saying what to do.
    if (frame.Left < 0 || frame.Top < 0 || frame.Left + frame.Width > width || frame.Top + frame.Height > height)
        return fail("a GIF whose first frame (" + std::to_string(frame.Width) + "x" + std::to_string(frame.Height) +
                    " at " + std::to_string(frame.Left) + "," + std::to_string(frame.Top) + ") reaches past its " +
                    std::to_string(width) + "x" + std::to_string(height) +
                    " screen, which giflib's own tools refuse: open it in an editor and save it again");
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours) return fail("a GIF without colours");

    std::vector<GifPixelType> line((size_t)frame.Width);
    // One row of the frame onto its row of the screen (the frame lies within the screen).
    auto paint = [&](uint8_t* screenRow) {
        for (int x = 0; x < frame.Width; ++x) {
            int index = line[(size_t)x];
            if (index == transparent || index >= colours->ColorCount) continue;
            uint8_t* out = screenRow + (size_t)(frame.Left + x) * 4;
            out[0] = colours->Colors[index].Red;
            out[1] = colours->Colors[index].Green;
            out[2] = colours->Colors[index].Blue;
            out[3] = 255;
        }
    };
    // Interlaced frames come in four passes of rows: every eighth from 0, from 4, every fourth
    // from 2, every second from 1.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    Image decoded;
    int factor = ShrinkFactor((uint64_t)width, (uint64_t)height);
    if (factor > 1) {
        // Too large to hold: the screen's rows shrunk in order. An interlaced frame's rows arrive
        // in four passes, so its palette indices are held first (a byte a pixel, at most 100 MB
        // of a 100-megapixel frame, where its colours would take four times that).
        std::vector<GifPixelType> indices;
        if (frame.Interlace) {
            indices.resize((size_t)frame.Width * (size_t)frame.Height);
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < frame.Height; y += kStep[pass])
                    if (DGifGetLine(gif, &indices[(size_t)y * (size_t)frame.Width], frame.Width) == GIF_ERROR)
                        return fail(GifReason(gif->Error));
        }
        RowShrinker shrinker;
        StartShrinking(&shrinker, width, height, factor);
        std::vector<uint8_t> row((size_t)width * 4);
        for (int y = 0; y < height; ++y) {
            memset(row.data(), 0, row.size()); // transparent where the first frame does not reach
            if (y >= frame.Top && y < frame.Top + frame.Height) {
                if (frame.Interlace)
                    memcpy(line.data(), &indices[(size_t)(y - frame.Top) * (size_t)frame.Width], line.size());
                else if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                    return fail(GifReason(gif->Error));
                paint(row.data());
            }
            ShrinkRow(&shrinker, row.data());
        }
        decoded = std::move(shrinker.out);
    } else {
        decoded = Image(width, height); // transparent where the first frame does not reach
        int passes = frame.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (int y = frame.Interlace ? kStart[pass] : 0; y < frame.Height; y += frame.Interlace ? kStep[pass] : 1) {
                if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return fail(GifReason(gif->Error));
                paint(decoded.At(0, frame.Top + y));
            }
    }
    // Whether another frame follows, read up to its descriptor: data broken before it is the
    // file's damage all the same.
    bool animated = false;
    while (!animated) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return fail(GifReason(gif->Error));
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            animated = true;
        } else if (record == EXTENSION_RECORD_TYPE) {
            int function = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &function, &extension) == GIF_ERROR) return fail(GifReason(gif->Error));
            while (extension)
                if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR) return fail(GifReason(gif->Error));
        }
    }
    DGifCloseFile(gif, &code);
    facts->animated = animated;
    // Its own size, not what was held of it: a GIF has no orientation.
    facts->ownWidth = width;
    facts->ownHeight = height;
    *picture = std::move(decoded);
    return true;
}
