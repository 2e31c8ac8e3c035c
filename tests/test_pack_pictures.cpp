// The pack maker's decoders on the pictures modders bring: phone photos that need turning
// upright, profiled colours, WebP, the reference images of libjpeg-turbo and giflib and damaged
// copies of them, and pictures of 100 megapixels made within the memory bound.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

#include "codecs/codecs.h"
#include "pack/pack.h"
#include "preview/files.h"

namespace {

const std::string kJpegSource = DIALGLYPHS_JPEG_SOURCE; // libjpeg-turbo's Debian source
const std::string kGifSource = DIALGLYPHS_GIF_SOURCE;   // giflib's

#define NEED_SOURCE(folder)                                                                           \
    do {                                                                                              \
        struct stat info;                                                                             \
        if (stat((folder).c_str(), &info) != 0) {                                                     \
            if (getenv("DIALGLYPHS_REQUIRE_PNG_CONFORMANCE")) FAIL() << "no test images in " << folder; \
            GTEST_SKIP() << "no test images in " << folder << " (scripts/fetch-debian-source)";       \
        }                                                                                             \
    } while (0)

// The command's exit status; its output (and errors) appended to output.
int RunCommandLine(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0) output->append(chunk, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& path) {
    std::string bytes, error;
    EXPECT_TRUE(ReadWholeFile(path, &bytes, &error)) << error;
    return bytes;
}

// A picture of four coloured quarters, so that any turn or mirror shows: red top left, green top
// right, blue bottom left, white bottom right.
struct Rgb {
    uint8_t r, g, b;
};
const Rgb kQuarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
Rgb QuarterAt(int x, int y, int w, int h) { return kQuarters[(y >= h / 2) * 2 + (x >= w / 2)]; }

struct JpegOptions {
    bool cmyk = false;          // from rows of CMYK as Adobe stores it (inverted)
    bool adobeMarker = true;    // libjpeg writes one with CMYK unless told not to
    bool progressive = false;
    std::string icc;            // an ICC profile to embed
    std::string exif;           // an APP1 Exif block's body ("Exif\0\0" + TIFF)
    bool grey = false;          // from rows of one grey byte
    std::vector<jpeg_scan_info> scans; // a progression of its own
};

// A JPEG of width x height whose pixel (x, y) is pixel(x, y, out) (3 or 4 bytes), made row by row.
std::string MakeJpeg(int width, int height, const std::function<void(int, int, uint8_t*)>& pixel,
                     const JpegOptions& options = JpegOptions()) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = (JDIMENSION)width;
    info.image_height = (JDIMENSION)height;
    info.input_components = options.cmyk ? 4 : options.grey ? 1 : 3;
    info.in_color_space = options.cmyk ? JCS_CMYK : options.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (options.progressive) jpeg_simple_progression(&info);
    if (!options.scans.empty()) info.scan_info = options.scans.data(), info.num_scans = (int)options.scans.size();
    if (options.cmyk) info.write_Adobe_marker = options.adobeMarker;
    jpeg_start_compress(&info, TRUE);
    if (!options.exif.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, (const JOCTET*)options.exif.data(), (unsigned)options.exif.size());
    if (!options.icc.empty()) jpeg_write_icc_profile(&info, (const JOCTET*)options.icc.data(), (unsigned)options.icc.size());
    std::vector<uint8_t> row((size_t)width * info.input_components);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) pixel(x, (int)info.next_scanline, &row[(size_t)x * info.input_components]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes((const char*)out, size);
    free(out);
    return bytes;
}

std::string QuartersJpeg(int w, int h, const JpegOptions& options = JpegOptions()) {
    return MakeJpeg(
        w, h, [&](int x, int y, uint8_t* p) { Rgb c = QuarterAt(x, y, w, h); p[0] = c.r, p[1] = c.g, p[2] = c.b; },
        options);
}

// The smallest TIFF structure a camera writes: one IFD with the orientation tag alone.
std::string ExifTiff(int orientation, bool bigEndian) {
    std::string t = bigEndian ? std::string("MM\0*\0\0\0\x08", 8) : std::string("II*\0\x08\0\0\0", 8);
    auto put16 = [&](unsigned v) {
        t += bigEndian ? (char)(v >> 8) : (char)(v & 0xff);
        t += bigEndian ? (char)(v & 0xff) : (char)(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        if (bigEndian) put16(v >> 16), put16(v & 0xffff);
        else put16(v & 0xffff), put16(v >> 16);
    };
    put16(1);                                        // one entry
    put16(0x0112), put16(3), put32(1), put16((unsigned)orientation), put16(0); // orientation, SHORT, 1
    put32(0);                                        // no next IFD
    return t;
}

struct PngOptions {
    bool interlaced = false;
    std::string exif, icc;
    int compression = 6;
};

// A PNG of 8-bit RGBA rows made by row(y, out), written row by row to a file or to memory.
std::string MakePng(int width, int height, const std::function<void(int, uint8_t*)>& row,
                    const PngOptions& options = PngOptions(), const char* path = nullptr) {
    std::string bytes;
    FILE* file = path ? fopen(path, "wb") : nullptr;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (file) {
        png_init_io(png, file);
    } else {
        png_set_write_fn(
            png, &bytes, [](png_structp p, png_bytep data, size_t n) {
                ((std::string*)png_get_io_ptr(p))->append((const char*)data, n);
            },
            nullptr);
    }
    png_set_compression_level(png, options.compression);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGBA,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!options.exif.empty()) png_set_eXIf_1(png, info, (png_uint_32)options.exif.size(), (png_bytep)options.exif.data());
    if (!options.icc.empty())
        png_set_iCCP(png, info, "profile", 0, (png_const_bytep)options.icc.data(), (png_uint_32)options.icc.size());
    png_write_info(png, info);
    std::vector<uint8_t> line((size_t)width * 4);
    int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            row(y, line.data());
            png_write_row(png, line.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (file) fclose(file);
    return bytes;
}

// A WebP container by hand: VP8X with its flags, the picture's own chunk(s), and ICCP, EXIF or
// an animation's ANIM and ANMF chunks as given.
std::string Chunk(const char* tag, const std::string& body) {
    std::string c(tag, 4);
    uint32_t n = (uint32_t)body.size();
    c += std::string({(char)(n & 0xff), (char)(n >> 8 & 0xff), (char)(n >> 16 & 0xff), (char)(n >> 24)});
    c += body;
    if (n & 1) c += '\0';
    return c;
}
std::string Le24(uint32_t v) { return std::string({(char)(v & 0xff), (char)(v >> 8 & 0xff), (char)(v >> 16 & 0xff)}); }

// A lossless WebP of the picture, as libwebp writes it: the VP8L chunk without the RIFF header.
std::string Vp8lChunk(const Image& picture) {
    uint8_t* out = nullptr;
    size_t size = WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, &out);
    std::string riff((const char*)out, size);
    WebPFree(out);
    return riff.substr(12);
}

std::string Riff(const std::string& chunks) {
    uint32_t n = (uint32_t)chunks.size() + 4;
    return "RIFF" + std::string({(char)(n & 0xff), (char)(n >> 8 & 0xff), (char)(n >> 16 & 0xff), (char)(n >> 24)}) +
           "WEBP" + chunks;
}

std::string ExtendedWebp(const Image& picture, const std::string& exif, const std::string& icc) {
    uint8_t flags = (uint8_t)((icc.empty() ? 0 : 0x20) | (exif.empty() ? 0 : 0x08) | 0x10);
    std::string vp8x = std::string(1, (char)flags) + std::string(3, '\0') + Le24((uint32_t)picture.width - 1) +
                       Le24((uint32_t)picture.height - 1);
    return Riff(Chunk("VP8X", vp8x) + (icc.empty() ? "" : Chunk("ICCP", icc)) + Vp8lChunk(picture) +
                (exif.empty() ? "" : Chunk("EXIF", exif)));
}

Image QuartersImage(int w, int h) {
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = QuarterAt(x, y, w, h);
            uint8_t* p = picture.At(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return picture;
}

// The pixel is opaque and of about that colour.
bool Near(const uint8_t* p, Rgb c, int tolerance) {
    return p[3] == 255 && abs(p[0] - c.r) <= tolerance && abs(p[1] - c.g) <= tolerance && abs(p[2] - c.b) <= tolerance;
}

std::string SaveProfile(cmsHPROFILE profile, const char* description) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, &bytes[0], &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Adobe RGB (1998): D65 white, its primaries, and a gamma of 563/256.
std::string AdobeRgbProfile() {
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return SaveProfile(profile, "Adobe RGB (1998) as specified");
}

// The reference for an Adobe RGB colour in sRGB, from the two colour spaces' published
// matrices (both D65), independent of lcms2.
Rgb AdobeToSrgb(Rgb c) {
    const double toXyz[3][3] = {{0.5767309, 0.1855540, 0.1881852},
                                {0.2973769, 0.6273491, 0.0752741},
                                {0.0270343, 0.0706872, 0.9911085}};
    const double toSrgb[3][3] = {{3.2404542, -1.5371385, -0.4985314},
                                 {-0.9692660, 1.8760108, 0.0415560},
                                 {0.0556434, -0.2040259, 1.0572252}};
    double in[3] = {pow(c.r / 255.0, 563.0 / 256), pow(c.g / 255.0, 563.0 / 256), pow(c.b / 255.0, 563.0 / 256)};
    double xyz[3], out[3];
    for (int i = 0; i < 3; ++i) xyz[i] = toXyz[i][0] * in[0] + toXyz[i][1] * in[1] + toXyz[i][2] * in[2];
    uint8_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        out[i] = toSrgb[i][0] * xyz[0] + toSrgb[i][1] * xyz[1] + toSrgb[i][2] * xyz[2];
        double v = out[i] < 0 ? 0 : out[i] > 1 ? 1 : out[i];
        v = v <= 0.0031308 ? v * 12.92 : 1.055 * pow(v, 1 / 2.4) - 0.055;
        bytes[i] = (uint8_t)lround(v * 255);
    }
    return {bytes[0], bytes[1], bytes[2]};
}

// A CMYK profile unlike any real press, so that its use shows: it reads cyan ink as magenta and
// magenta as cyan, and is otherwise the naive conversion (ink amounts, 0 for none).
int SwappedInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab) {
    double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    double rgb[3] = {(1 - m) * (1 - k), (1 - c) * (1 - k), (1 - y) * (1 - k)};
    cmsCIELab lab;
    cmsDoTransform((cmsHTRANSFORM)toLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

std::string SwappedInkProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(table, SwappedInks, toLab, 0);
    // Identity curves around the table, which the profile's lut16 form needs.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    return SaveProfile(profile, "Swapped inks");
}

bool DecodeWithFacts(const std::string& bytes, Image* picture, PictureFacts* facts, std::string* error,
                     int outputSize = 512) {
    return DecodePicture(bytes, outputSize, PackFit::kInside, picture, error, facts);
}

// Stored pictures of 64x32, so that a turn shows in the sides too; each orientation's corners as a
// browser shows them (top left, top right, bottom left, bottom right) and the upright sides.
struct Orientation {
    int value;
    int width, height;
    int corners[4]; // indices into kQuarters
} const kOrientations[] = {
    {1, 64, 32, {0, 1, 2, 3}}, {2, 64, 32, {1, 0, 3, 2}}, {3, 64, 32, {3, 2, 1, 0}}, {4, 64, 32, {2, 3, 0, 1}},
    {5, 32, 64, {0, 2, 1, 3}}, {6, 32, 64, {2, 0, 3, 1}}, {7, 32, 64, {3, 1, 2, 0}}, {8, 32, 64, {1, 3, 0, 2}},
};

void ExpectCorners(const Image& picture, const Orientation& o, const std::string& what) {
    ASSERT_EQ(picture.width, o.width) << what;
    ASSERT_EQ(picture.height, o.height) << what;
    const int xs[4] = {2, o.width - 3, 2, o.width - 3}, ys[4] = {2, 2, o.height - 3, o.height - 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(picture.At(xs[i], ys[i]), kQuarters[o.corners[i]], 12))
            << what << ": corner " << i << " is " << (int)picture.At(xs[i], ys[i])[0] << ","
            << (int)picture.At(xs[i], ys[i])[1] << "," << (int)picture.At(xs[i], ys[i])[2];
}

TEST(PackPhotos, EveryExifOrientationStandsUprightInJpegPngAndWebp) {
    for (const Orientation& o : kOrientations) {
        for (bool bigEndian : {false, true}) {
            std::string tiff = ExifTiff(o.value, bigEndian);
            struct Kind {
                const char* name;
                std::string bytes;
            } kinds[] = {
                {"JPEG", [&] {
                     JpegOptions options;
                     options.exif = std::string("Exif\0\0", 6) + tiff;
                     return QuartersJpeg(64, 32, options);
                 }()},
                {"PNG", [&] {
                     PngOptions options;
                     options.exif = tiff;
                     Image quarters = QuartersImage(64, 32);
                     return MakePng(64, 32, [&](int y, uint8_t* row) { memcpy(row, quarters.At(0, y), 64 * 4); }, options);
                 }()},
                {"WebP", ExtendedWebp(QuartersImage(64, 32), tiff, "")},
            };
            for (const Kind& kind : kinds) {
                std::string what = std::string(kind.name) + " orientation " + std::to_string(o.value) +
                                   (bigEndian ? " (MM)" : " (II)");
                Image picture;
                PictureFacts facts;
                std::string error;
                ASSERT_TRUE(DecodeWithFacts(kind.bytes, &picture, &facts, &error)) << what << ": " << error;
                ExpectCorners(picture, o, what);
                EXPECT_EQ(facts.orientation, o.value) << what;
                EXPECT_EQ(facts.ownWidth, o.width) << what;
            }
        }
    }
}

TEST(PackPhotos, ATurnedPhotoIsSaidSoAndItsUprightSizeReported) {
    JpegOptions options;
    options.exif = std::string("Exif\0\0", 6) + ExifTiff(6, true);
    PackPicture photo;
    photo.name = "head.jpg";
    photo.bytes = QuartersJpeg(1920, 1280, options);
    PackResult pack = MakePack({photo}, {}, PackOptions());
    std::string report = PackReportText(pack.report);
    EXPECT_NE(report.find("head.png: logo: 1280x1920 from head.jpg, turned upright (EXIF orientation 6), fitted inside"),
              std::string::npos)
        << report;
}

// Orientation blocks a camera or a hostile file may write: wrong types, counts and offsets are
// taken as no orientation, never read outside the block.
TEST(PackPhotos, OddExifBlocksAreTakenAsUpright) {
    std::string good = ExifTiff(6, false);
    std::string asLong = good;
    asLong[12] = 4; // LONG instead of SHORT
    std::string farIfd = good;
    farIfd[4] = (char)0xf0;
    std::string manyEntries = good; // and the tag not among those there are
    manyEntries[8] = (char)0xff, manyEntries[9] = (char)0xff, manyEntries[10] = 0x13;
    std::string nine = ExifTiff(9, false);
    struct Case {
        const char* what;
        std::string exif;
        int orientation;
    } cases[] = {
        {"with Exif prefix", std::string("Exif\0\0", 6) + good, 6},
        {"plain TIFF", good, 6},
        {"a LONG value", asLong, 1},
        {"an IFD past the end", farIfd, 1},
        {"more entries than bytes", manyEntries, 1},
        {"orientation 9", nine, 1},
        {"cut short", good.substr(0, 15), 1},
        {"not TIFF", "hello world, not a TIFF", 1},
        {"empty", "", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExifOrientation((const uint8_t*)c.exif.data(), c.exif.size()), c.orientation) << c.what;
}

// An Adobe RGB photo in the colours a colour-managed viewer shows; the same without a profile
// is taken as sRGB, as browsers do.
TEST(PackColour, AdobeRgbPhotosAreConvertedToSrgbInJpegPngAndWebp) {
    const std::string profile = AdobeRgbProfile();
    const Rgb colours[] = {{200, 60, 50}, {60, 170, 90}, {40, 70, 200}, {128, 128, 128}, {230, 200, 60}};
    for (const Rgb& c : colours) {
        Rgb expected = AdobeToSrgb(c);
        Image flat(32, 16);
        for (size_t i = 0; i < flat.rgba.size(); i += 4)
            flat.rgba[i] = c.r, flat.rgba[i + 1] = c.g, flat.rgba[i + 2] = c.b, flat.rgba[i + 3] = 255;
        JpegOptions jpeg;
        jpeg.icc = profile;
        PngOptions png;
        png.icc = profile;
        struct Kind {
            const char* name;
            std::string withProfile, without;
            int tolerance; // JPEG's own rounding besides the conversion's
        } kinds[] = {
            {"JPEG", MakeJpeg(32, 16, [&](int, int, uint8_t* p) { p[0] = c.r, p[1] = c.g, p[2] = c.b; }, jpeg),
             MakeJpeg(32, 16, [&](int, int, uint8_t* p) { p[0] = c.r, p[1] = c.g, p[2] = c.b; }), 4},
            {"PNG", MakePng(32, 16, [&](int y, uint8_t* row) { memcpy(row, flat.At(0, y), 32 * 4); }, png),
             MakePng(32, 16, [&](int y, uint8_t* row) { memcpy(row, flat.At(0, y), 32 * 4); }), 2},
            {"WebP", ExtendedWebp(flat, "", profile), ExtendedWebp(flat, "", ""), 2},
        };
        for (const Kind& kind : kinds) {
            std::string what = std::string(kind.name) + " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                               std::to_string(c.b);
            Image picture, plain;
            PictureFacts facts, plainFacts;
            std::string error;
            ASSERT_TRUE(DecodeWithFacts(kind.withProfile, &picture, &facts, &error)) << what << ": " << error;
            const uint8_t* p = picture.At(16, 8);
            EXPECT_TRUE(Near(p, expected, kind.tolerance))
                << what << " gave " << (int)p[0] << "," << (int)p[1] << "," << (int)p[2] << ", a viewer shows "
                << (int)expected.r << "," << (int)expected.g << "," << (int)expected.b;
            EXPECT_EQ(facts.profile, "Adobe RGB (1998) as specified") << what;
            ASSERT_TRUE(DecodeWithFacts(kind.without, &plain, &plainFacts, &error)) << what << ": " << error;
            EXPECT_TRUE(Near(plain.At(16, 8), c, kind.tolerance)) << what << " without a profile";
            EXPECT_EQ(plainFacts.profile, "") << what;
        }
    }
}

TEST(PackColour, CmykJpegsAreReadAsDjpegReadsThemAndTheirProfileIsApplied) {
    // Ink as Adobe stores it, inverted: (255 - cyan ink, 255 - magenta, 255 - yellow, 255 - black).
    auto cyanInk = [](int, int, uint8_t* p) { p[0] = 0, p[1] = 255, p[2] = 255, p[3] = 255; };
    const Rgb cyan = {0, 255, 255}, magenta = {255, 0, 255};
    JpegOptions adobe, bare, profiled;
    adobe.cmyk = bare.cmyk = profiled.cmyk = true;
    bare.adobeMarker = false;
    profiled.icc = SwappedInkProfile();
    struct Case {
        const char* what;
        JpegOptions options;
        Rgb expected;
        const char* profile;
    } cases[] = {
        {"with Adobe's marker", adobe, cyan, ""},
        {"without Adobe's marker", bare, cyan, ""},
        {"with a CMYK profile", profiled, magenta, "Swapped inks"},
    };
    for (const Case& c : cases) {
        Image picture;
        PictureFacts facts;
        std::string error;
        ASSERT_TRUE(DecodeWithFacts(MakeJpeg(32, 32, cyanInk, c.options), &picture, &facts, &error)) << c.what << error;
        const uint8_t* p = picture.At(16, 16);
        EXPECT_TRUE(Near(p, c.expected, 10)) << c.what << ": " << (int)p[0] << "," << (int)p[1] << "," << (int)p[2];
        EXPECT_EQ(facts.profile, c.profile) << c.what;
    }
}

// A grey photo with a grey profile of linear light: its middle grey is sRGB's 188, as the sRGB
// curve gives it, in JPEG and PNG alike.
TEST(PackColour, GreyPicturesTakeTheirGreyProfile) {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    std::string profile = SaveProfile(cmsCreateGrayProfile(cmsD50_xyY(), linear), "Linear grey");
    cmsFreeToneCurve(linear);
    JpegOptions jpeg;
    jpeg.grey = true;
    jpeg.icc = profile;
    // A grey PNG: colour type 0, one byte a pixel, with the profile in its iCCP chunk.
    auto greyPng = [&] {
        std::string bytes;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &bytes, [](png_structp p, png_bytep data, size_t n) {
                ((std::string*)png_get_io_ptr(p))->append((const char*)data, n);
            },
            nullptr);
        png_set_IHDR(png, info, 16, 16, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_iCCP(png, info, "grey", 0, (png_const_bytep)profile.data(), (png_uint_32)profile.size());
        png_write_info(png, info);
        std::vector<uint8_t> row(16, 128);
        for (int y = 0; y < 16; ++y) png_write_row(png, row.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return bytes;
    };
    for (const std::string& bytes : {MakeJpeg(16, 16, [](int, int, uint8_t* p) { p[0] = 128; }, jpeg), greyPng()}) {
        Image picture;
        PictureFacts facts;
        std::string error;
        ASSERT_TRUE(DecodeWithFacts(bytes, &picture, &facts, &error)) << error;
        EXPECT_TRUE(Near(picture.At(8, 8), {188, 188, 188}, 2)) << (int)picture.At(8, 8)[0];
        EXPECT_EQ(facts.profile, "Linear grey");
    }
}

TEST(PackColour, TheReportSaysWhichProfileWasConvertedAndWhichWasNotUsed) {
    PackPicture adobe, mismatched;
    adobe.name = "head.jpg";
    JpegOptions options;
    options.icc = AdobeRgbProfile();
    adobe.bytes = QuartersJpeg(64, 32, options);
    mismatched.name = "jah.jpg"; // an RGB picture carrying a CMYK profile
    options.icc = SwappedInkProfile();
    mismatched.bytes = QuartersJpeg(64, 32, options);
    PackResult pack = MakePack({adobe, mismatched}, {}, PackOptions());
    std::string report = PackReportText(pack.report);
    EXPECT_NE(report.find("head.png: logo: 64x32 from head.jpg, colours converted to sRGB from its profile "
                          "'Adobe RGB (1998) as specified', fitted inside"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("jah.png: logo: 64x32 from jah.jpg, its colour profile 'Swapped inks' is for other colours "
                          "than the picture's and was not used"),
              std::string::npos)
        << report;
}

TEST(PackWebp, LossyLosslessAndAnimatedWebpAreRead) {
    Image quarters = QuartersImage(64, 32);
    uint8_t* lossy = nullptr;
    size_t lossySize = WebPEncodeRGBA(quarters.rgba.data(), 64, 32, 64 * 4, 90, &lossy);
    std::string lossyBytes((const char*)lossy, lossySize);
    WebPFree(lossy);
    // Two frames, red then blue, the red one smaller than the canvas and placed at (8, 4).
    Image red(32, 16), blue(64, 32);
    for (size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i] = 255, red.rgba[i + 3] = 255;
    for (size_t i = 0; i < blue.rgba.size(); i += 4) blue.rgba[i + 2] = 255, blue.rgba[i + 3] = 255;
    auto frame = [](const Image& picture, int x, int y) {
        return Chunk("ANMF", Le24((uint32_t)x / 2) + Le24((uint32_t)y / 2) + Le24((uint32_t)picture.width - 1) +
                                 Le24((uint32_t)picture.height - 1) + Le24(100) + std::string(1, '\0') +
                                 Vp8lChunk(picture));
    };
    std::string animated = Riff(Chunk("VP8X", std::string(1, 0x12) + std::string(3, '\0') + Le24(63) + Le24(31)) +
                                Chunk("ANIM", std::string(6, '\0')) + frame(red, 8, 4) + frame(blue, 0, 0));
    struct Case {
        const char* what;
        std::string bytes;
        bool animated;
        int x, y;           // a pixel to look at
        Rgb colour;
        bool transparent;   // at (0, 0)
    } cases[] = {
        {"lossy", lossyBytes, false, 5, 5, {255, 0, 0}, false},
        {"lossless", Riff(Vp8lChunk(quarters)), false, 60, 28, {255, 255, 255}, false},
        {"animated", animated, true, 20, 10, {255, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Image picture;
        PictureFacts facts;
        std::string error;
        ASSERT_TRUE(DecodeWithFacts(c.bytes, &picture, &facts, &error)) << c.what << ": " << error;
        EXPECT_EQ(picture.width, 64) << c.what;
        EXPECT_EQ(picture.height, 32) << c.what;
        EXPECT_TRUE(Near(picture.At(c.x, c.y), c.colour, 16)) << c.what;
        EXPECT_EQ(picture.At(0, 0)[3] == 0, c.transparent) << c.what;
        EXPECT_EQ(facts.animated, c.animated) << c.what;
    }
    PackPicture picture;
    picture.name = "lips.webp";
    picture.bytes = animated;
    std::string report = PackReportText(MakePack({picture}, {}, PackOptions()).report);
    EXPECT_NE(report.find("lips.png: logo: 64x32 from lips.webp, the first frame of its animation, fitted"),
              std::string::npos)
        << report;
}

// An animated PNG (an acTL chunk before its image data) gives its first frame, and says so; the
// same chunk after the image data is no animation.
TEST(PackAnimations, AnAnimatedPngSaysItsFirstFrameWasUsed) {
    std::string png = MakePng(16, 16, [](int, uint8_t* row) { memset(row, 200, 16 * 4); });
    auto withChunk = [&](size_t at) {
        std::string body = "acTL" + std::string("\0\0\0\x02\0\0\0\0", 8);
        uint32_t crc = (uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size());
        std::string chunk = std::string("\0\0\0\x08", 4) + body +
                            std::string({(char)(crc >> 24), (char)(crc >> 16), (char)(crc >> 8), (char)crc});
        return png.substr(0, at) + chunk + png.substr(at);
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool animated;
    } cases[] = {
        {"acTL after IHDR", withChunk(33), true},
        {"acTL before IEND", withChunk(png.size() - 12), false},
        {"no acTL", png, false},
    };
    for (const Case& c : cases) {
        Image picture;
        PictureFacts facts;
        std::string error;
        ASSERT_TRUE(DecodeWithFacts(c.bytes, &picture, &facts, &error)) << c.what << ": " << error;
        EXPECT_EQ(facts.animated, c.animated) << c.what;
    }
}

// libjpeg-turbo's reference pictures (baseline, restart intervals, arithmetic coding) decode
// exactly as its own djpeg decodes them.
TEST(PackReferenceImages, LibjpegTurbosTestImagesDecodeAsDjpegDoes) {
    const std::string images = kJpegSource + "/testimages";
    NEED_SOURCE(images);
    std::string version;
    if (RunCommandLine("djpeg -version", &version) != 0) {
        if (getenv("DIALGLYPHS_REQUIRE_PNG_CONFORMANCE")) FAIL() << "no djpeg (scripts/install-deps installs it)";
        GTEST_SKIP() << "no djpeg (Debian's libjpeg-turbo-progs)";
    }
    for (const char* name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"}) {
        std::string ppm;
        ASSERT_EQ(RunCommandLine("djpeg -ppm '" + images + "/" + name + "'", &ppm), 0) << name;
        ASSERT_EQ(ppm.compare(0, 15, "P6\n227 149\n255\n"), 0) << name;
        const uint8_t* reference = (const uint8_t*)ppm.data() + 15;
        Image picture;
        PictureFacts facts;
        std::string error;
        ASSERT_TRUE(DecodeWithFacts(Read(images + "/" + name), &picture, &facts, &error)) << name << ": " << error;
        ASSERT_EQ(picture.width, 227) << name;
        ASSERT_EQ(picture.height, 149) << name;
        int differing = 0;
        for (int i = 0; i < 227 * 149; ++i)
            for (int c = 0; c < 3; ++c) differing += picture.rgba[(size_t)i * 4 + c] != reference[i * 3 + c];
        EXPECT_EQ(differing, 0) << name;
    }
}

// giflib's reference pictures as its own gif2rgb renders them (tests/*.rgb): the first frame's
// opaque pixels are the same colours; an animation says that its first frame was used.
TEST(PackReferenceImages, GiflibsTestImagesDecodeAsGif2rgbDoes) {
    NEED_SOURCE(kGifSource + "/pic");
    struct Case {
        const char* name;
        bool animated;
        bool compare; // gif2rgb's file shows this same frame (its last one for animations)
    } cases[] = {
        {"gifgrid", false, true}, {"porsche", false, true},  {"solid2", false, true},
        {"treescap", false, true}, {"treescap-interlaced", false, true}, {"x-trans", false, true},
        {"fire", true, false},    {"welcome2", true, false},
    };
    for (const Case& c : cases) {
        Image picture;
        PictureFacts facts;
        std::string error;
        ASSERT_TRUE(DecodeWithFacts(Read(kGifSource + "/pic/" + c.name + ".gif"), &picture, &facts, &error))
            << c.name << ": " << error;
        EXPECT_EQ(facts.animated, c.animated) << c.name;
        if (!c.compare) continue;
        std::string rgb = Read(kGifSource + "/tests/" + c.name + ".rgb");
        ASSERT_EQ(rgb.size(), (size_t)picture.width * picture.height * 3) << c.name;
        int differing = 0;
        for (int i = 0; i < picture.width * picture.height; ++i) {
            if (picture.rgba[(size_t)i * 4 + 3] == 0) continue; // gif2rgb paints transparency too
            for (int k = 0; k < 3; ++k) differing += picture.rgba[(size_t)i * 4 + k] != (uint8_t)rgb[(size_t)i * 3 + k];
        }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// Each reference picture broken as files break: cut short, bytes of its picture data changed,
// its header patched to claim huge sizes. Each is refused by name with the reason, and the
// good picture beside them is still made.
TEST(PackReferenceImages, BrokenTruncatedAndPatchedCopiesAreRefusedByName) {
    const std::string images = kJpegSource + "/testimages";
    NEED_SOURCE(images);
    NEED_SOURCE(kGifSource + "/pic");
    const std::string jpeg = Read(images + "/testorig.jpg"), arithmetic = Read(images + "/testimgari.jpg");
    const std::string gif = Read(kGifSource + "/pic/porsche.gif"), interlacedGif = Read(kGifSource + "/pic/treescap-interlaced.gif");
    // The start of a JPEG's picture data, past its scan header.
    auto scanData = [](const std::string& bytes) { return bytes.find("\xFF\xDA") + 14; };
    auto sof = [](const std::string& bytes) {
        for (const char* marker : {"\xFF\xC0", "\xFF\xC1", "\xFF\xC2", "\xFF\xC9"}) {
            size_t at = bytes.find(marker);
            if (at != std::string::npos) return at;
        }
        return std::string::npos;
    };
    auto patchedSize = [&](std::string bytes, unsigned w, unsigned h) {
        size_t at = sof(bytes) + 5;
        bytes[at] = (char)(h >> 8), bytes[at + 1] = (char)h, bytes[at + 2] = (char)(w >> 8), bytes[at + 3] = (char)w;
        return bytes;
    };
    auto overwritten = [](std::string bytes, size_t at, const std::string& with) { return bytes.replace(at, with.size(), with); };
    auto gifScreen = [](std::string bytes, unsigned w, unsigned h) {
        bytes[6] = (char)w, bytes[7] = (char)(w >> 8), bytes[8] = (char)h, bytes[9] = (char)(h >> 8);
        return bytes;
    };
    // The first image descriptor of a GIF with a global colour table and no extensions before it.
    auto gifFrame = [](const std::string& bytes) { return 13 + 3 * (2 << ((uint8_t)bytes[10] & 7)); };
    auto gifFrameWidth = [&](std::string bytes, unsigned w) {
        size_t at = gifFrame(bytes);
        if (bytes[at] != ',') return std::string("not a plain GIF");
        bytes[at + 5] = (char)w, bytes[at + 6] = (char)(w >> 8);
        return bytes;
    };
    // A small PNG whose header (its checksum made good) claims 90 megapixels.
    auto claimingPng = [](uint32_t w, uint32_t h) {
        std::string png = MakePng(64, 64, [](int, uint8_t* row) { memset(row, 90, 64 * 4); });
        for (int i = 0; i < 4; ++i) png[16 + i] = (char)(w >> (24 - 8 * i)), png[20 + i] = (char)(h >> (24 - 8 * i));
        uint32_t crc = (uint32_t)crc32(0, (const Bytef*)png.data() + 12, 17);
        for (int i = 0; i < 4; ++i) png[29 + i] = (char)(crc >> (24 - 8 * i));
        return png;
    };
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"head.jpg", jpeg.substr(0, jpeg.size() / 2), "a broken JPEG (cut short)"},
        {"dcfm.jpg", overwritten(jpeg, scanData(jpeg) + 1500, std::string(8, '\0')), "a broken JPEG (Corrupt JPEG data"},
        {"jah.jpg", overwritten(jpeg, scanData(jpeg) + 3000, "\xFF\xD0\xFF\xD1\xFF\xD2\xFF\xD3"), "a broken JPEG (Corrupt JPEG data"},
        {"rise.jpg", patchedSize(jpeg, 30000, 30000), "30000x30000 is more than 100 megapixels"},
        {"lips.jpg", patchedSize(jpeg, 10000, 9000), "a broken JPEG (Corrupt JPEG data"},
        {"game.jpg", arithmetic.substr(0, arithmetic.size() * 2 / 3), "a broken JPEG (cut short)"},
        {"msx.jpg", Read(images + "/testorig12.jpg"),
         "a 12-bit JPEG, which this tool cannot read: save it as an ordinary 8-bit JPEG or PNG"},
        {"flashbk.gif", gif.substr(0, gif.size() / 2), "a broken GIF (Failed to read from given file): its data is "
                                                       "damaged or cut short; use a whole, undamaged copy"},
        {"chatter.gif", gifScreen(gif, 65535, 65535), "65535x65535 is more than 100 megapixels"},
        {"none.gif", gifFrameWidth(gif, 4000), "reaches past its 320x200 screen"},
        {"mp3.gif", gifFrameWidth(gifScreen(gif, 4000, 200), 4000), "a broken GIF"},
        {"Head Radio.gif", interlacedGif.substr(0, interlacedGif.size() - 40), "a broken GIF"},
        {"HEAD.png", claimingPng(10000, 9000), "a broken PNG ("},
    };
    const size_t count = sizeof(cases) / sizeof(cases[0]);
    std::vector<PackPicture> pictures(count + 1); // and a good one last
    for (size_t i = 0; i < count; ++i) pictures[i].name = std::string("broken/") + cases[i].file, pictures[i].bytes = cases[i].bytes;
    pictures[count].name = "good/Double Clef FM.jpg";
    pictures[count].bytes = jpeg;
    PackOptions options;
    options.missing = PackMissing::kLeaveEmpty;
    PackResult pack = MakePack(pictures, {}, options);
    std::string report = PackReportText(pack.report);
    for (const Case& c : cases) {
        std::string line = std::string("broken/") + c.file + ": refused: ";
        size_t at = report.find(line);
        ASSERT_NE(at, std::string::npos) << c.file << ":\n" << report;
        std::string message = report.substr(at, report.find('\n', at) - at);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    ASSERT_EQ(pack.files.size(), 1u) << report;
    EXPECT_EQ(pack.files[0].name, "dcfm.png");
}

// Progressive JPEGs made to keep a decoder busy or take its memory: a great many scans, each
// going over the whole picture again, or a small file whose header claims a picture whose
// coefficients would not fit.
TEST(PackReferenceImages, ProgressiveBombsAreRefusedInPlainWords) {
    // A grey picture refined one coefficient and one bit at a time: 1 + 63 x 10 valid scans.
    JpegOptions refined;
    refined.grey = true;
    refined.scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k)
        for (int bit = 9; bit >= 0; --bit) refined.scans.push_back({1, {0}, k, k, bit == 9 ? 0 : bit + 1, bit});
    std::string manyScans = MakeJpeg(16, 16, [](int, int, uint8_t* p) { p[0] = 128; }, refined);

    JpegOptions progressive;
    progressive.progressive = true;
    std::string huge = QuartersJpeg(64, 64, progressive);
    size_t sof = huge.find("\xFF\xC2") + 5;
    const unsigned side = 9000; // 81 megapixels: its coefficients alone would be 243 MB
    huge[sof] = (char)(side >> 8), huge[sof + 1] = (char)side, huge[sof + 2] = (char)(side >> 8), huge[sof + 3] = (char)side;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"631 scans", manyScans, "a JPEG of more than 500 scans, which no camera or editor writes"},
        {"81 megapixels claimed", huge, "a progressive JPEG too large to read within the pack maker's memory: save it as "
                                        "an ordinary (baseline) JPEG, or smaller"},
    };
    for (const Case& c : cases) {
        Image picture;
        std::string reason;
        EXPECT_FALSE(DecodePicture(c.bytes, 256, PackFit::kInside, &picture, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// A child's peak memory, the largest of the children waited for so far.
long ChildrenPeakMegabytes() {
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024;
}

// Sanitizers keep shadow memory of their own beside the program's.
bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#endif
#endif
    return false;
}

std::string TempFolder() {
    char name[] = "/tmp/pack-pictures-XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    return name;
}

// 100-megapixel pictures, each made into a logo by the command line in a process of its own,
// whose peak memory is measured (not its time): under 256 MB.
TEST(PackLargePictures, HundredMegapixelJpegAndPngBecomeLogosWithin256Megabytes) {
    const std::string folder = TempFolder();
    const int w = 12000, h = 8333; // 100 megapixels
    // Left half red, right half blue, so that the logo shows the picture was read whole.
    auto colour = [&](int x, uint8_t* p) {
        bool left = x < w / 2;
        p[0] = left ? 230 : 20, p[1] = 30, p[2] = left ? 20 : 230;
    };
    std::string jpeg = MakeJpeg(w, h, [&](int x, int, uint8_t* p) { colour(x, p); });
    std::string error;
    ASSERT_TRUE(WriteWholeFile(folder + "/head.jpg", jpeg, &error)) << error;
    jpeg.clear();
    jpeg.shrink_to_fit();
    PngOptions png;
    png.compression = 1;
    MakePng(
        w, h,
        [&](int, uint8_t* row) {
            for (int x = 0; x < w; ++x) colour(x, row + (size_t)x * 4), row[(size_t)x * 4 + 3] = 255;
        },
        png, (folder + "/jah.png").c_str());
    for (const char* picture : {"head.jpg", "jah.png"}) {
        std::string output;
        std::string out = folder + "/out-" + picture;
        ASSERT_EQ(RunCommandLine(std::string(DIALGLYPHS_PACK_PATH) + " --leave-empty --out '" + out + "' '" + folder + "/" +
                          picture + "'",
                      &output),
                  0)
            << output;
        EXPECT_NE(output.find("logo: 12000x8333 from"), std::string::npos) << output;
        long peak = ChildrenPeakMegabytes();
        if (!UnderSanitizer()) EXPECT_LT(peak, 256) << picture << ": " << peak << " MB at its peak";
        std::string logo = Read(out + "/" + (picture[0] == 'h' ? "head.png" : "jah.png"));
        Image made;
        PictureFacts facts;
        ASSERT_TRUE(DecodePicture(logo, 256, PackFit::kInside, &made, &error, &facts)) << error;
        EXPECT_TRUE(Near(made.At(60, 128), {230, 30, 20}, 6)) << picture;
        EXPECT_TRUE(Near(made.At(196, 128), {20, 30, 230}, 6)) << picture;
        printf("%s: peak %ld MB\n", picture, peak);
        unlink((folder + "/" + picture).c_str());
    }
    std::string output;
    RunCommandLine("rm -rf '" + folder + "'", &output);
}

// A GIF of one frame on a screen: its rows given by row(y, line) as palette indices into red,
// blue, green and white, written in the order an interlaced frame stores them when asked.
std::string FrameGif(int screenWidth, int screenHeight, int left, int top, int width, int height, bool interlaced,
                     const std::function<void(int, GifPixelType*)>& row) {
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, [](GifFileType* file, const GifByteType* data, int count) {
        ((std::string*)file->UserData)->append((const char*)data, (size_t)count);
        return count;
    }, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 2, 0, map);
    EGifPutImageDesc(gif, left, top, width, height, interlaced, nullptr);
    std::vector<GifPixelType> line((size_t)width);
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1) {
            row(y, line.data());
            EGifPutLine(gif, line.data(), width);
        }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return bytes;
}

// Red above, blue below, with a green band of rows every tenth of the way down, so that rows
// put in the wrong place show.
std::function<void(int, GifPixelType*)> BandedRows(int width, int height) {
    return [=](int y, GifPixelType* line) {
        memset(line, (y * 10 / height) % 2 ? 2 : y < height / 2 ? 0 : 1, (size_t)width);
    };
}

// A GIF larger than is held is shrunk as its rows arrive; an interlaced one, whose rows arrive
// out of order, gives the same picture from its palette indices held first.
TEST(PackLargePictures, AGifLargerThanIsHeldIsShrunkAsItsRowsArrive) {
    Image picture;
    std::string error;
    auto band = BandedRows(400, 200);
    ASSERT_TRUE(DecodePicture(FrameGif(6000, 4000, 3000, 1000, 400, 200, false, band), 256, PackFit::kInside, &picture,
                              &error))
        << error;
    ASSERT_EQ(picture.width, 3000);
    ASSERT_EQ(picture.height, 2000);
    EXPECT_TRUE(Near(picture.At(1600, 502), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(picture.At(1600, 515), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(picture.At(1600, 585), {0, 0, 255}, 0));
    EXPECT_EQ(picture.At(1600, 550)[3], 255);
    EXPECT_EQ(picture.At(1400, 550)[3], 0); // left of the frame
    EXPECT_EQ(picture.At(1600, 605)[3], 0); // below it
    Image interlaced;
    ASSERT_TRUE(DecodePicture(FrameGif(6000, 4000, 3000, 1000, 400, 200, true, band), 256, PackFit::kInside,
                              &interlaced, &error))
        << error;
    ASSERT_EQ(interlaced.width, picture.width);
    ASSERT_EQ(interlaced.height, picture.height);
    EXPECT_TRUE(interlaced.rgba == picture.rgba);
}

// An interlaced GIF of 100 megapixels (a few kilobytes of file) made into a logo by the command
// line in a process of its own, whose peak memory is measured: under 256 MB.
TEST(PackLargePictures, AHundredMegapixelInterlacedGifBecomesALogoWithin256Megabytes) {
    const std::string folder = TempFolder();
    const int w = 12000, h = 8333;
    std::string error;
    ASSERT_TRUE(WriteWholeFile(folder + "/rise.gif", FrameGif(w, h, 0, 0, w, h, true, BandedRows(w, h)), &error)) << error;
    std::string output;
    ASSERT_EQ(RunCommandLine(std::string(DIALGLYPHS_PACK_PATH) + " --leave-empty --out '" + folder + "/out' '" + folder +
                                 "/rise.gif'",
                             &output),
              0)
        << output;
    EXPECT_NE(output.find("logo: 12000x8333 from"), std::string::npos) << output;
    long peak = ChildrenPeakMegabytes();
    if (!UnderSanitizer()) EXPECT_LT(peak, 256) << peak << " MB at its peak";
    printf("rise.gif: peak %ld MB\n", peak);
    Image made;
    PictureFacts facts;
    ASSERT_TRUE(DecodePicture(Read(folder + "/out/rise.png"), 256, PackFit::kInside, &made, &error, &facts)) << error;
    const int inside = 256 * h / w, top = (256 - inside) / 2; // fitted inside its square, centred
    EXPECT_TRUE(Near(made.At(128, top + inside * 5 / 100), {255, 0, 0}, 8));
    EXPECT_TRUE(Near(made.At(128, top + inside * 15 / 100), {0, 255, 0}, 8));
    EXPECT_TRUE(Near(made.At(128, top + inside * 85 / 100), {0, 0, 255}, 8));
    RunCommandLine("rm -rf '" + folder + "'", &output);
}

// A lossy WebP larger than is held is decoded scaled down by libwebp itself; a lossless one,
// which libwebp holds whole as it decodes, is refused past the bound saying what to do.
TEST(PackLargePictures, ALargeLossyWebpIsDecodedScaledALosslessOneRefused) {
    const int w = 5000, h = 4000;
    Image halves(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = halves.At(x, y);
            p[0] = x < w / 2 ? 220 : 20, p[1] = 40, p[2] = x < w / 2 ? 20 : 220, p[3] = 255;
        }
    WebPConfig config;
    WebPConfigInit(&config);
    config.method = 0;
    config.quality = 80;
    WebPPicture input;
    WebPPictureInit(&input);
    input.width = w, input.height = h;
    WebPPictureImportRGBA(&input, halves.rgba.data(), w * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    input.writer = WebPMemoryWrite;
    input.custom_ptr = &writer;
    ASSERT_TRUE(WebPEncode(&config, &input));
    std::string lossy((const char*)writer.mem, writer.size);
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&input);
    Image picture;
    std::string error;
    ASSERT_TRUE(DecodePicture(lossy, 256, PackFit::kInside, &picture, &error)) << error;
    EXPECT_EQ(picture.width, 2500);
    EXPECT_EQ(picture.height, 2000);
    EXPECT_TRUE(Near(picture.At(600, 1000), {220, 40, 20}, 12));
    EXPECT_TRUE(Near(picture.At(1900, 1000), {20, 40, 220}, 12));

    // A small lossless picture whose header is patched to claim 5000x4000: refused by its header.
    std::string lossless = Riff(Vp8lChunk(QuartersImage(16, 16)));
    uint32_t bits = (uint32_t)(w - 1) | (uint32_t)(h - 1) << 14 | 1u << 28; // and its alpha hint
    for (int i = 0; i < 4; ++i) lossless[21 + i] = (char)(bits >> (8 * i));
    EXPECT_FALSE(DecodePicture(lossless, 256, PackFit::kInside, &picture, &error));
    EXPECT_EQ(error, "a lossless WebP of 5000x4000, larger than the pack maker can read within its memory: save it as "
                     "PNG, or smaller");
}

// Too large an interlaced PNG cannot be read a row at a time: it is refused saying what to do.
TEST(PackLargePictures, AnInterlacedPngTooLargeToHoldIsRefusedSayingWhatToDo) {
    PngOptions options;
    options.interlaced = true;
    options.compression = 1;
    const int w = 5000, h = 4000;
    std::string png = MakePng(w, h, [&](int, uint8_t* row) { memset(row, 200, (size_t)w * 4); }, options);
    Image picture;
    std::string error;
    EXPECT_FALSE(DecodePicture(png, 256, PackFit::kInside, &picture, &error));
    EXPECT_EQ(error, "an interlaced PNG of 5000x4000, too large to read within the pack maker's memory: save it "
                     "non-interlaced (or smaller)");
}

// A picture shrunk as its rows arrive gives the logo that the whole picture gives: the same
// where its sides are whole blocks, and within a sixteenth of a pixel's shift where a half block
// at the right and bottom is a pixel of its own (none of the picture left out).
TEST(PackLargePictures, ShrinkingAsRowsArriveGivesTheLogoOfTheWholePicture) {
    struct Case {
        int w, h;         // over the held bound: shrunk by 2 as it is read
        int worst;        // the largest difference as seen
    } cases[] = {{4500, 4000, 2}, {4501, 4001, 16}};
    for (const Case& c : cases) {
        const int w = c.w, h = c.h;
        auto row = [&](int y, uint8_t* out) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = out + (size_t)x * 4;
                p[0] = (uint8_t)(x * 255 / w), p[1] = (uint8_t)(y * 255 / h), p[2] = 90;
                p[3] = (uint8_t)(((x / 300) + (y / 300)) % 2 ? 255 : 100);
            }
        };
        PngOptions options;
        options.compression = 1;
        std::string png = MakePng(w, h, row, options);
        Image shrunk;
        std::string error;
        ASSERT_TRUE(DecodePicture(png, 256, PackFit::kInside, &shrunk, &error)) << error;
        ASSERT_EQ(shrunk.width, (w + 1) / 2) << w;
        ASSERT_EQ(shrunk.height, (h + 1) / 2) << w;
        for (int x = 0; x < shrunk.width; ++x) ASSERT_GE(shrunk.At(x, shrunk.height - 1)[3], 100) << w << ": " << x;
        for (int y = 0; y < shrunk.height; ++y) ASSERT_GE(shrunk.At(shrunk.width - 1, y)[3], 100) << w << ": " << y;
        Image whole(w, h);
        for (int y = 0; y < h; ++y) row(y, whole.At(0, y));
        Image a = FitPicture(shrunk, 256, PackFit::kInside), b = FitPicture(whole, 256, PackFit::kInside);
        // Compared as seen: colour weighted by its alpha (a transparent pixel's colour is the
        // bleed of its neighbours', shown by nothing).
        int worst = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4) {
            worst = std::max(worst, abs(a.rgba[i + 3] - b.rgba[i + 3]));
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, abs(a.rgba[i + k] * a.rgba[i + 3] - b.rgba[i + k] * b.rgba[i + 3]) / 255);
        }
        EXPECT_LE(worst, c.worst) << w << "x" << h;
    }
}

} // namespace
