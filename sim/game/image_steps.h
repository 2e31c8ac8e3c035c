// The steps of making a logo's texture at which the game can be made to fail, in the order the
// plug-in takes them: both games of the project fail them on demand (the substitute game,
// sim/game/images.cpp, for images of a given path; the fuzzer's checking game, for the rows and
// the step its input chooses).
#pragma once

enum SimImageStep {
    kSimFailRead,    // RtPNGImageRead gives no image
    kSimFailRaster,  // RwRasterCreate gives no raster
    kSimFailFill,    // RwRasterSetFromImage fails
    kSimFailTexture, // RwTextureCreate gives no texture
    kSimFailFormat,  // RwImageFindRasterFormat fails, its outputs untouched
    kSimImageStepCount,
};
