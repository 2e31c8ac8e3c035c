// The identity record that the mod loader reads: 176 bytes, laid out as the loader expects.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define DIALGLYPHS_EXPORT __attribute__((visibility("default")))

struct DIALGLYPHS_EXPORT ModInfo {
    char id[48];      // lower-cased, at most 47 characters
    char name[48];    // at most 47 characters
    char version[24]; // at most 23 characters
    char author[48];  // at most 47 characters
    uint16_t versionNumbers[4]; // parsed from version, in the order they appear

    ModInfo(const char* id, const char* name, const char* version, const char* author);
};

static_assert(sizeof(ModInfo) == 176, "ModInfo is 176 bytes");
static_assert(offsetof(ModInfo, id) == 0, "id at 0");
static_assert(offsetof(ModInfo, name) == 48, "name at 48");
static_assert(offsetof(ModInfo, version) == 96, "version at 96");
static_assert(offsetof(ModInfo, author) == 120, "author at 120");
static_assert(offsetof(ModInfo, versionNumbers) == 168, "versionNumbers at 168");

// The loader kit's logger object. The plug-in owns one so that the exported `logger` points
// somewhere valid, and never writes through it; its own log is the debug log.
class DIALGLYPHS_EXPORT Logger {
public:
    Logger();
    const char* tag;
    bool enabled;
};

extern "C" {
DIALGLYPHS_EXPORT extern ModInfo* modinfo;
DIALGLYPHS_EXPORT extern unsigned char amlStub;
DIALGLYPHS_EXPORT extern Logger* logger;
DIALGLYPHS_EXPORT ModInfo* __GetModInfo();
DIALGLYPHS_EXPORT const char* __INeedASpecificGame();
DIALGLYPHS_EXPORT void OnModLoad();
}
