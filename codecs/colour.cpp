// A picture's embedded ICC profile applied with lcms2, into sRGB as a colour-managed browser
// shows it: by the profile's perceptual (default) table, which browsers take from a press
// profile, and which for a profile of primaries and curves (Adobe RGB, Display P3) is the plain
// colorimetric conversion. A picture without a profile is taken as sRGB already.
#include <string.h>

#include <lcms2.h>

#include "codecs/codecs.h"

namespace {

// A grey sample with the three bytes after it (G, B, A of an RGBA row) passed over.
const cmsUInt32Number kGreyOfRgba = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);

// lcms2's complaints go nowhere: a profile it cannot read is said once, by StartColourConversion.
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

} // namespace

void StartColourConversion(const uint8_t* profile, size_t size, ProfileInput input, ColourConversion* conversion) {
    *conversion = ColourConversion();
    conversion->input = input;
    if (size == 0) return;
    cmsSetLogErrorHandler(Quiet);
    cmsHPROFILE source = cmsOpenProfileFromMem(profile, (cmsUInt32Number)size);
    if (!source) {
        conversion->unused = "its colour profile is damaged and was not used (taken as sRGB)";
        return;
    }
    char name[200] = "";
    cmsGetProfileInfoASCII(source, cmsInfoDescription, "en", "US", name, sizeof(name));
    conversion->description = name[0] ? name : "unnamed";
    cmsColorSpaceSignature wanted = input == ProfileInput::kCmyk       ? cmsSigCmykData
                                    : input == ProfileInput::kGreyRgba ? cmsSigGrayData
                                                                       : cmsSigRgbData;
    if (cmsGetColorSpace(source) != wanted) {
        conversion->unused = "its colour profile '" + conversion->description +
                             "' is for other colours than the picture's and was not used";
        cmsCloseProfile(source);
        return;
    }
    cmsUInt32Number format = input == ProfileInput::kCmyk       ? TYPE_CMYK_8_REV
                             : input == ProfileInput::kGreyRgba ? kGreyOfRgba
                                                                : TYPE_RGBA_8;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    conversion->transform = cmsCreateTransform(source, format, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    if (!conversion->transform)
        conversion->unused = "its colour profile '" + conversion->description + "' could not be applied (taken as sRGB)";
}

void ConvertRow(const ColourConversion& conversion, const uint8_t* in, uint8_t* out, int width) {
    // In runs through a small buffer of RGB, so that a row converts in place.
    enum { kRun = 256 };
    uint8_t rgb[kRun * 3];
    for (int at = 0; at < width; at += kRun) {
        int count = width - at < kRun ? width - at : kRun;
        cmsDoTransform((cmsHTRANSFORM)conversion.transform, in + (size_t)at * 4, rgb, (cmsUInt32Number)count);
        for (int i = 0; i < count; ++i) memcpy(out + ((size_t)at + i) * 4, rgb + i * 3, 3);
    }
}

void EndColourConversion(ColourConversion* conversion) {
    if (conversion->transform) cmsDeleteTransform((cmsHTRANSFORM)conversion->transform);
    conversion->transform = nullptr;
}
