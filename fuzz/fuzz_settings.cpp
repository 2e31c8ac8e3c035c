// The settings reader fed whole files: any bytes, NUL bytes, lines far longer than the reader's
// buffer, no final line feed, carriage returns, a byte-order mark. Whatever it reads, every
// setting holds a value of its type: booleans 0 or 1, Folder a terminated text of at most 63
// bytes, and each input read twice from the defaults gives the same settings.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "settings/settings.h"

namespace {

struct Settings {
    float size, y, sideScale, gap;
    int32_t time, fadeIn, fadeOut, side, sideAlpha, slide;
    uint8_t touch, gameRadio, hideText, debug;
    char folder[64];
};

Settings defaults;

uint8_t Byte(const bool& flag) {
    uint8_t byte;
    memcpy(&byte, &flag, 1);
    return byte;
}

Settings Current() {
    Settings s;
    memset(&s, 0, sizeof(s));
    s.size = Size, s.y = Y, s.sideScale = SideScale, s.gap = Gap;
    s.time = Time, s.fadeIn = FadeIn, s.fadeOut = FadeOut, s.side = Side, s.sideAlpha = SideAlpha, s.slide = Slide;
    s.touch = Byte(Touch), s.gameRadio = Byte(GameRadio), s.hideText = Byte(HideText), s.debug = Byte(Debug);
    memcpy(s.folder, Folder, sizeof(s.folder));
    return s;
}

void Restore(const Settings& s) {
    Size = s.size, Y = s.y, SideScale = s.sideScale, Gap = s.gap;
    Time = s.time, FadeIn = s.fadeIn, FadeOut = s.fadeOut, Side = s.side, SideAlpha = s.sideAlpha, Slide = s.slide;
    Touch = s.touch, GameRadio = s.gameRadio, HideText = s.hideText, Debug = s.debug;
    memcpy(Folder, s.folder, sizeof(Folder));
}

void Check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "\n==== settings reader: %s\n", what);
    abort();
}

Settings ReadWhole(const uint8_t* data, size_t size) {
    Restore(defaults);
    if (size > 0) {
        FILE* file = fmemopen((void*)data, size, "r");
        Check(file != nullptr, "fmemopen failed");
        ReadSettingsLines(file);
        fclose(file);
    }
    Settings s = Current();
    Check(s.touch <= 1 && s.gameRadio <= 1 && s.hideText <= 1 && s.debug <= 1, "a boolean setting holds neither 0 nor 1");
    Check(memchr(s.folder, 0, sizeof(s.folder)) != nullptr, "Folder is not terminated within its 64 bytes");
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    defaults = Current();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Settings first = ReadWhole(data, size);
    Settings second = ReadWhole(data, size);
    // Bytes, not values: a NaN must read back as the same NaN.
    Check(memcmp(&first, &second, sizeof(first)) == 0, "the same file read twice gave different settings");
    return 0;
}
