// Logo loading goes through the game's own image, raster and texture functions. The image read
// from a file is destroyed exactly once on every path; the rasters of failed attempts stay,
// since the game offers no call that releases one.
#include "display/logo_textures.h"

#include <stdio.h>

#include "host/loader_interface.h"
#include "settings/settings.h"
#include "startup/debug_log.h"
#include "startup/game_symbols.h"

RwTexture* logoTextures[kStationCount] = {};
bool texturesLoaded = false;

RwTexture* LoadLogoTexture(const char* path) {
    RwImage* image = RtPNGImageRead(path);
    if (!image) return nullptr;
    int width = 0, height = 0, depth = 0, format = 0;
    RwImageFindRasterFormat(image, kRasterTypeTexture, &width, &height, &depth, &format);
    RwRaster* raster = RwRasterCreate(width, height, depth, format);
    if (!raster) {
        RwImageDestroy(image);
        return nullptr;
    }
    if (!RwRasterSetFromImage(raster, image)) {
        RwImageDestroy(image);
        return nullptr;
    }
    RwTexture* texture = RwTextureCreate(raster);
    RwImageDestroy(image);
    if (!texture) return nullptr;
    texture->filterAddressing = kLogoFilterAddressing;
    return texture;
}

// The relative path first, then the same path under the loader's files directory. The relative
// path always fits (Folder holds at most 63 bytes); a fallback path cut to the buffer would name
// another file, so it is not tried and the log names the logo instead.
static void LoadLogoRow(int row, char* path, size_t pathSize) {
    const char* stem = StationTable[row].stem;
    snprintf(path, pathSize, "texdb/%s/%s.png", Folder, stem);
    RwTexture* texture = LoadLogoTexture(path);
    if (!texture) {
        logoTextures[row] = nullptr;
        const char* filesDirectory = aml->operations->FilesDirectory(aml);
        int length = snprintf(path, pathSize, "%s/texdb/%s/%s.png", filesDirectory, Folder, stem);
        if (length < 0 || (size_t)length >= pathSize) {
            DebugLog("texdb/%s/%s.png: not tried in the files folder, path too long", Folder, stem);
            return;
        }
        texture = LoadLogoTexture(path);
    }
    logoTextures[row] = texture;
    DebugLog("%s: %p", path, (void*)texture);
}

void HookedHudInitialise() {
    gameHudInitialise();
    if (texturesLoaded) return;
    texturesLoaded = true; // before any file is read: the load is never tried twice
    char path[512];
    for (int row = 0; row < kStationCount; ++row) LoadLogoRow(row, path, sizeof(path));
}
