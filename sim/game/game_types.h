// The substitute game's own declarations of the classes, records and routines that the
// plug-in finds by name. The records the plug-in reads or writes are the plug-in's own
// (host/game_interface.h), so every program and module holds one definition of each; the classes
// here are declared so that the compiler gives their routines exactly the names the real game
// library exports, and the records the plug-in only passes on get the substitute's own layouts.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/game_interface.h"

#define SIM_GAME_API __attribute__((visibility("default")))

// Pixels of an image or raster: RGBA, 8 bits a channel, rows top to bottom.
struct RwImage {
    int32_t width, height, depth;
    uint8_t* pixels;
    char path[512];
};
struct RwRaster {
    int32_t width, height, depth, format;
    uint8_t* pixels;
    char source[512]; // the file its pixels came from, so tests can tell logos apart
};

struct SIM_GAME_API CText {
    int32_t loaded;
    unsigned short* Get(const char* key);
};

struct SIM_GAME_API CFont {
    static void PrintString(float x, float y, unsigned short* text);
};

struct SIM_GAME_API CHud {
    static void Initialise();
};

struct SIM_GAME_API cMusicManager {
    int32_t playingStation;
    void DisplayRadioStationName();
};

struct SIM_GAME_API cSampleManager {
    int32_t mp3Available;
    bool IsMP3RadioChannelAvailable();
};

struct SIM_GAME_API CPad {
    int32_t stationButtonJustDown;
    bool ChangeStationJustDown();
};

struct SIM_GAME_API CTimer {
    static uint32_t m_snTimeInMilliseconds;
};

SIM_GAME_API void AND_TouchEvent(int type, int pointer, int x, int y);
SIM_GAME_API RwImage* RtPNGImageRead(const char* path);
SIM_GAME_API RwImage* RwImageFindRasterFormat(RwImage* image, int rasterType, int* width, int* height,
                                              int* depth, int* format);
SIM_GAME_API int RwImageDestroy(RwImage* image);
SIM_GAME_API RwRaster* RwRasterCreate(int width, int height, int depth, int format);
SIM_GAME_API RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image);
SIM_GAME_API RwTexture* RwTextureCreate(RwRaster* raster);

// The game's variables. Programs that load the substitute game reach them only through the
// functions of sim_game.h: an executable that names one directly gets its own copy of it (a
// copy relocation), while the plug-in finds the game library's own by name.
extern SIM_GAME_API CText TheText;
extern SIM_GAME_API cMusicManager MusicManager;
extern SIM_GAME_API cSampleManager SampleManager;
extern SIM_GAME_API RsGlobalType RsGlobal;
extern SIM_GAME_API int32_t ChangeMusicDirection;
