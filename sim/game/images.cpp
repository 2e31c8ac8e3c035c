// The game's image, raster and texture functions: real PNG files in (read with bounded memory and
// decoded by the one decoder of every build), counted images out, and
// failures that can be injected at each step of making a texture.
#include <stdlib.h>
#include <string.h>
#include <stdio.h>

#include <string>

#include "codecs/png_decode.h"
#include "game/sim_game.h"

// Fixed sizes keep the bookkeeping free of allocation. Failures and read paths beyond their limit
// are dropped, while the reads themselves are still carried out and counted.
enum { kMaxFailures = 16, kMaxPaths = 64, kMaxAlive = 64 };

// Failures in force. An empty path matches whatever image is being made; otherwise the path must
// equal the one passed to RtPNGImageRead.
static struct {
    char path[512];
    SimImageStep step;
} failures[kMaxFailures];
static int failureCount = 0;
static SimImageStats stats = {};
static char readPaths[kMaxPaths][512];
static int readPathCount = 0;
static RwImage* alive[kMaxAlive];
static int aliveCount = 0;
// The raster and texture calls are given no path, so a failure tied to one is matched against the
// latest read. The steps for one image must therefore finish before the next image is read.
static char lastImagePath[512]; // the image of the attempt in progress

// Ready-made images: one image, and pools of rasters and textures handed out round robin.
enum { kReadyPool = 32, kReadySide = 8 };
static bool readyMade = false;
// Shared by the ready-made image and every ready-made raster: 8 * 8 * 4 = 256 bytes, all zero.
static uint8_t readyPixels[kReadySide * kReadySide * 4];
static RwImage readyImage = {kReadySide, kReadySide, 32, readyPixels, "ready-made"};
static RwRaster readyRasters[kReadyPool];
static RwTexture readyTextures[kReadyPool];
static int nextReadyRaster = 0, nextReadyTexture = 0;

void SimGameSetReadyMadeImages(bool on) { readyMade = on; }

// For example, a failure of kSimFailRaster with an empty path makes every RwRasterCreate fail,
// while reads still succeed.
static bool Fails(SimImageStep step) {
    for (int i = 0; i < failureCount; ++i)
        if (failures[i].step == step && (!failures[i].path[0] || strcmp(lastImagePath, failures[i].path) == 0))
            return true;
    return false;
}

void SimGameFailImageStep(const char* path, SimImageStep step) {
    if (failureCount >= kMaxFailures) return;
    snprintf(failures[failureCount].path, sizeof(failures[0].path), "%s", path);
    failures[failureCount].step = step;
    ++failureCount;
}

RwImage* RtPNGImageRead(const char* path) {
    ++stats.readsTried;
    // Returns before any path is noted and before kSimFailRead is looked at, so neither the disk
    // nor the decoder is touched.
    if (readyMade) {
        ++stats.imagesMade;
        return &readyImage;
    }
    if (readPathCount < kMaxPaths) snprintf(readPaths[readPathCount++], sizeof(readPaths[0]), "%s", path);
    snprintf(lastImagePath, sizeof(lastImagePath), "%s", path);
    if (Fails(kSimFailRead)) return nullptr;
    // The one decoder every tool uses, so the reports say what fills a slot here.
    std::string bytes, reason;
    PngPicture picture;
    // DecodePng runs only if the file could be read. Either failure gives null, with the attempt
    // counted in readsTried and its path kept, but not in imagesMade.
    if (!ReadLogoFile(path, &bytes, &reason) || !DecodePng(bytes.data(), bytes.size(), &picture, &reason)) return nullptr;
    RwImage* image = (RwImage*)calloc(1, sizeof(RwImage));
    image->width = (int32_t)picture.width;
    image->height = (int32_t)picture.height;
    image->depth = 32;
    // The image owns this copy, since picture's buffer goes away on return; RwImageDestroy frees
    // both.
    image->pixels = (uint8_t*)malloc(picture.rgba.size());
    memcpy(image->pixels, picture.rgba.data(), picture.rgba.size());
    snprintf(image->path, sizeof(image->path), "%s", path);
    if (aliveCount < kMaxAlive) alive[aliveCount++] = image;
    ++stats.imagesMade;
    return image;
}

RwImage* RwImageFindRasterFormat(RwImage* image, int rasterType, int* width, int* height, int* depth,
                                 int* format) {
    // The check precedes the writes, so a refusal leaves the caller's four outputs as they were.
    if (rasterType != 4 || Fails(kSimFailFormat)) return nullptr;
    *width = image->width;
    *height = image->height;
    *depth = image->depth;
    *format = 0x0500; // 8888 RGBA
    return image;
}

int RwImageDestroy(RwImage* image) {
    // This image is static and must never reach free; it is only counted.
    if (image == &readyImage) {
        ++stats.imagesDestroyed;
        return 1;
    }
    for (int i = 0; i < aliveCount; ++i) {
        if (alive[i] == image) {
            // The last entry fills the hole, so order is not kept: destroying A in {A, B, C}
            // leaves {C, B}.
            alive[i] = alive[--aliveCount];
            free(image->pixels);
            free(image);
            ++stats.imagesDestroyed;
            return 1;
        }
    }
    // A pointer not in the list, such as an image destroyed already, is counted and left alone
    // instead of being freed.
    ++stats.badDestroys;
    return 0;
}

RwRaster* RwRasterCreate(int width, int height, int depth, int format) {
    // Only depth 32 is accepted, because the pixels are stored as 4 bytes each.
    if (Fails(kSimFailRaster) || width <= 0 || height <= 0 || depth != 32) return nullptr;
    if (readyMade) {
        // The 33rd raster is the first one again, so no more than 32 can be in use at once.
        RwRaster* raster = &readyRasters[nextReadyRaster++ % kReadyPool];
        raster->width = width;
        raster->height = height;
        raster->depth = depth;
        raster->format = format;
        raster->pixels = readyPixels;
        ++stats.rastersMade;
        return raster;
    }
    RwRaster* raster = (RwRaster*)calloc(1, sizeof(RwRaster));
    raster->width = width;
    raster->height = height;
    raster->depth = depth;
    raster->format = format;
    raster->pixels = (uint8_t*)calloc((size_t)width * (size_t)height, 4);
    ++stats.rastersMade;
    return raster;
}

RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image) {
    // The sizes must match exactly: the copy below takes its length from the image and does no
    // scaling.
    if (Fails(kSimFailFill) || raster->width != image->width || raster->height != image->height) return nullptr;
    // Ready-made rasters already point at the image's pixels, so there is nothing to copy.
    if (image == &readyImage) return raster;
    memcpy(raster->pixels, image->pixels, (size_t)image->width * (size_t)image->height * 4);
    // The path is copied so that a test can still identify the logo after its image was destroyed.
    snprintf(raster->source, sizeof(raster->source), "%s", image->path);
    return raster;
}

// The texture keeps the raster's pointer, so the raster must live as long as the texture.
RwTexture* RwTextureCreate(RwRaster* raster) {
    if (Fails(kSimFailTexture)) return nullptr;
    if (readyMade) {
        RwTexture* texture = &readyTextures[nextReadyTexture++ % kReadyPool];
        texture->raster = raster;
        texture->filterAddressing = 0x1101;
        ++stats.texturesMade;
        return texture;
    }
    RwTexture* texture = (RwTexture*)calloc(1, sizeof(RwTexture));
    texture->raster = raster;
    texture->filterAddressing = 0x1101; // the game's default: nearest, wrapped
    ++stats.texturesMade;
    return texture;
}

SimImageStats SimGameImageStats() { return stats; }
// Zero once every decoded image was destroyed; the ready-made image is never included.
int SimGameImagesAlive() { return aliveCount; }
int SimGameReadPathCount() { return readPathCount; }
const char* SimGameReadPath(int index) { return index >= 0 && index < readPathCount ? readPaths[index] : ""; }
