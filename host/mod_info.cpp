// Construction of the identity record: bounded copies, a lower-cased id, and the version
// numbers read with the longest "a.b.c.d" pattern that matches.
#include "host/mod_info.h"

#include <stdio.h>
#include <stdlib.h>

// Copies at most size - 1 bytes, stopping after the terminating NUL, then forces the field's
// last byte to 0. Bytes after an early terminator keep whatever they held.
static void CopyField(char* field, size_t size, const char* text) {
    for (size_t i = 0; i + 1 < size; ++i) {
        field[i] = text[i];
        if (text[i] == 0) break;
    }
    field[size - 1] = 0;
}

ModInfo::ModInfo(const char* newId, const char* newName, const char* newVersion, const char* newAuthor) {
    CopyField(id, sizeof(id), newId);
    CopyField(name, sizeof(name), newName);
    CopyField(version, sizeof(version), newVersion);
    CopyField(author, sizeof(author), newAuthor);
    for (int i = 0; i < 4; ++i) versionNumbers[i] = 0;

    for (size_t i = 0; i < sizeof(id) && id[i] != 0; ++i)
        if (id[i] >= 'A' && id[i] <= 'Z') id[i] = (char)(id[i] | 0x20);

    unsigned short* n = versionNumbers;
    if (sscanf(version, "%hu.%hu.%hu.%hu", &n[0], &n[1], &n[2], &n[3]) == 4) return;
    if (sscanf(version, "%hu.%hu.%hu", &n[0], &n[1], &n[2]) == 3) { n[3] = 0; return; }
    if (sscanf(version, "%hu.%hu", &n[0], &n[1]) == 2) { n[2] = 0; n[3] = 0; return; }
    n[0] = (uint16_t)atoi(version);
    n[2] = 0;
    n[3] = 0;
}

Logger::Logger() : tag("Dialglyphs"), enabled(true) {}
