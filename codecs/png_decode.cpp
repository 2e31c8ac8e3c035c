#include "codecs/png_decode.h"

#include <errno.h>
#include <fcntl.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <png.h>

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Everything libpng's callbacks touch. libpng reports errors by longjmp, so nothing in the
// frames it jumps over has a destructor: the callbacks below are plain C.
struct Reading {
    const unsigned char* bytes;
    size_t size, at;
    size_t allocationLimit;
    char error[200];
    PngPicture* picture;
    jmp_buf jump;
};

void ReadBytes(png_structp png, png_bytep out, size_t count) {
    Reading* reading = (Reading*)png_get_io_ptr(png);
    if (count > reading->size - reading->at) png_error(png, "the file ends too soon");
    memcpy(out, reading->bytes + reading->at, count);
    reading->at += count;
}

void OnError(png_structp png, png_const_charp message) {
    Reading* reading = (Reading*)png_get_error_ptr(png);
    snprintf(reading->error, sizeof(reading->error), "%s", message);
    longjmp(reading->jump, 1);
}

void OnWarning(png_structp png, png_const_charp message) {
    Reading* reading = (Reading*)png_get_error_ptr(png);
    reading->picture->warnings.push_back(message);
}

// libpng's own allocations: its row buffers, its inflater and a chunk's data, none larger than
// the file and a row or two, however large a length a chunk claims.
png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    Reading* reading = (Reading*)png_get_mem_ptr(png);
    return size <= reading->allocationLimit ? malloc(size) : nullptr;
}

void Release(png_structp, png_voidp pointer) { free(pointer); }

// libpng's words for a chunk's checksum ("IDAT: CRC error") as a modder reads them.
std::string Phrase(const char* message) {
    const char* crc = strstr(message, ": CRC error");
    if (crc && crc - message == 4) return "bad checksum in its " + std::string(message, 4) + " chunk";
    return message;
}

// The signature as a text-mode copy leaves it: line ends rewritten (CR LF to LF, LF to CR LF)
// or the top bit of the first byte cleared.
bool DamagedSignature(const unsigned char* p, size_t size) {
    if (size < 4 || memcmp(p + 1, "PNG", 3) != 0) return false;
    return size < 8 || memcmp(p, kSignature, 8) != 0;
}

} // namespace

bool LooksLikePng(const void* bytes, size_t size) {
    const unsigned char* p = (const unsigned char*)bytes;
    return (size >= 8 && memcmp(p, kSignature, 8) == 0) || DamagedSignature(p, size);
}

bool DecodePngRows(const void* bytes, size_t size, uint32_t sideLimit, const PngRowReader& reader,
                   PngPicture* picture, std::string* reason) {
    *picture = PngPicture();
    const unsigned char* p = (const unsigned char*)bytes;
    if (size == 0) {
        *reason = "an empty file";
        return false;
    }
    if (DamagedSignature(p, size)) {
        *reason = "a PNG whose signature a text-mode copy damaged (its line ends or top bits were changed)";
        return false;
    }
    if (size < 8 || memcmp(p, kSignature, 8) != 0) {
        *reason = "not a PNG";
        return false;
    }
    Reading reading = {p, size, 0, size + ((size_t)1 << 20), "", picture, {}};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reading, OnError, OnWarning, &reading,
                                               Allocate, Release);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *reason = "out of memory";
        return false;
    }
    png_bytep* volatile rows = nullptr;
    // The reader's refusal, made before the jump point so that a jump leaves it whole.
    std::string refusal;
    if (setjmp(reading.jump)) {
        png_free(png, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        if (!refusal.empty()) {
            *picture = PngPicture();
            *reason = refusal;
            return false;
        }
        // libpng's error is general ("Invalid IHDR data"); the warnings before it say which part.
        // A picture beyond the side limit is no broken file: it is said so, with its size.
        std::string why = Phrase(reading.error);
        bool beyondSideLimit = false;
        for (const std::string& warning : picture->warnings)
            if (warning.find("exceeds user limit") != std::string::npos && size >= 24) {
                char text[160];
                snprintf(text, sizeof(text), "%ux%u, wider or taller than the %u px that are decoded",
                         (unsigned)png_get_uint_32(p + 16), (unsigned)png_get_uint_32(p + 20), (unsigned)sideLimit);
                picture->warnings.clear();
                why = text;
                beyondSideLimit = true;
                break;
            }
        for (size_t i = 0; i < picture->warnings.size(); ++i)
            why += (i ? "; " : ": ") + Phrase(picture->warnings[i].c_str());
        *picture = PngPicture();
        picture->beyondSideLimit = beyondSideLimit;
        *reason = why;
        return false;
    }
    png_set_read_fn(png, &reading, ReadBytes);
    png_set_user_limits(png, sideLimit, sideLimit);
    png_read_info(png, info);

    int colourType = png_get_color_type(png, info);
    picture->alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    picture->grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
    picture->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(png, info, &gamma)) {
        picture->colourChunks.push_back("gAMA");
        picture->gamma = gamma;
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB)) picture->colourChunks.push_back("sRGB");
    if (png_get_valid(png, info, PNG_INFO_iCCP)) {
        picture->colourChunks.push_back("iCCP");
        png_charp name = nullptr;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        int compression = 0;
        if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile)
            picture->iccProfile.assign((const char*)profile, length);
    }
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &exifLength, &exif) && exif) picture->exif.assign((const char*)exif, exifLength);

    // To 8-bit RGBA, samples as stored: palettes and low bit depths expanded, transparency to
    // alpha, 16 bits scaled to the nearest 8, grey to RGB, opaque alpha added. No gamma.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != (size_t)width * 4) png_error(png, "unexpected row size");
    picture->width = width;
    picture->height = height;
    uint8_t* whole = nullptr;
    if (!reader.begin(*picture, &whole, &refusal)) {
        if (refusal.empty()) refusal = "not read";
        png_error(png, "refused");
    }
    if (whole) {
        rows = (png_bytep*)png_malloc(png, sizeof(png_bytep) * height);
        for (uint32_t y = 0; y < height; ++y) rows[y] = whole + (size_t)y * width * 4;
        png_read_image(png, rows);
    } else {
        if (passes > 1) {
            refusal = "an interlaced PNG that is not read whole";
            png_error(png, "refused");
        }
        rows = (png_bytep*)png_malloc(png, (size_t)width * 4);
        for (uint32_t y = 0; y < height; ++y) {
            png_read_row(png, (png_bytep)rows, nullptr);
            reader.row(y, (uint8_t*)rows);
        }
    }
    png_read_end(png, nullptr); // the chunks after the image, checksums included
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    for (std::string& warning : picture->warnings) warning = Phrase(warning.c_str());
    return true;
}

bool DecodePng(const void* bytes, size_t size, PngPicture* picture, std::string* reason) {
    // Read whole into the picture's own pixels.
    std::vector<uint8_t> rgba;
    PngRowReader reader;
    reader.begin = [&](const PngPicture& header, uint8_t** whole, std::string*) {
        rgba.resize((size_t)header.width * header.height * 4);
        *whole = rgba.data();
        return true;
    };
    if (!DecodePngRows(bytes, size, kPngSideLimit, reader, picture, reason)) return false;
    picture->rgba = std::move(rgba);
    return true;
}

std::string LogoTooLargeReason(uint64_t size, uint64_t limit) {
    char text[160];
    if (limit != kLogoFileByteLimit) {
        snprintf(text, sizeof(text), "%.1f MB, larger than the %llu MB that are read of a picture", (double)size / (1 << 20),
                 (unsigned long long)(limit >> 20));
        return text;
    }
    snprintf(text, sizeof(text), "%.1f MB, far larger than any logo needs (at most %llu MB is read)",
             (double)size / (1 << 20), (unsigned long long)(kLogoFileByteLimit >> 20));
    return text;
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

} // namespace

bool ReadLogoFile(const char* path, std::string* bytes, std::string* reason, bool* missing, uint64_t limit) {
    bytes->clear();
    if (missing) *missing = false;
    // Looked at before it is opened (opening a device may do something), and again once open,
    // in case the name was changed in between; never waits on a FIFO.
    struct stat info;
    if (stat(path, &info) != 0) {
        if (missing) *missing = errno == ENOENT;
        *reason = std::string("cannot read: ") + strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = std::string("not a regular file (") + KindOf(info.st_mode) + ")";
        return false;
    }
    if ((uint64_t)info.st_size > limit) {
        *reason = LogoTooLargeReason((uint64_t)info.st_size, limit);
        return false;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        *reason = std::string("cannot read: ") + strerror(errno);
        return false;
    }
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = std::string("not a regular file (") + KindOf(info.st_mode) + ")";
        close(fd);
        return false;
    }
    char chunk[65536];
    while (true) {
        ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *reason = std::string("cannot read: ") + strerror(errno);
            break;
        }
        if (got == 0) {
            close(fd);
            return true;
        }
        if (bytes->size() + (size_t)got > limit) { // it grew since it was looked at
            *reason = LogoTooLargeReason(bytes->size() + (size_t)got, limit);
            break;
        }
        bytes->append(chunk, (size_t)got);
    }
    close(fd);
    bytes->clear();
    return false;
}
