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

// The settings, each as the plug-in's variable of its row in the settings table.
struct Settings {
#define SETTINGS_FIELD(key, kind, ...) Setting##kind key;
    SETTINGS_TABLE(SETTINGS_FIELD)
#undef SETTINGS_FIELD
};

Settings defaults;

Settings Current() {
    Settings s;
    memset(&s, 0, sizeof(s));
#define SETTINGS_TAKE(key, ...) memcpy(&s.key, &key, sizeof(key));
    SETTINGS_TABLE(SETTINGS_TAKE)
#undef SETTINGS_TAKE
    return s;
}

void Restore(const Settings& s) {
#define SETTINGS_PUT(key, ...) memcpy(&key, &s.key, sizeof(key));
    SETTINGS_TABLE(SETTINGS_PUT)
#undef SETTINGS_PUT
}

// Each setting holds a value of its kind: a boolean's byte 0 or 1, a text terminated in its
// 64 bytes.
bool Valid(const float&) { return true; }
bool Valid(const int32_t&) { return true; }
bool Valid(const bool& flag) {
    uint8_t byte;
    memcpy(&byte, &flag, 1);
    return byte <= 1;
}
bool Valid(const SettingText& text) { return memchr(text, 0, sizeof(text)) != nullptr; }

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
#define SETTINGS_CHECK(key, ...) Check(Valid(s.key), #key " holds no value of its kind");
    SETTINGS_TABLE(SETTINGS_CHECK)
#undef SETTINGS_CHECK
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
