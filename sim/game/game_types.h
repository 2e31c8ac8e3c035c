// The substitute game's own declarations of the classes, records and routines that the
// plug-in finds by name. They are declared so that the compiler gives them exactly the names
// the real game library exports; their layouts are the substitute's own and are checked here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define SIM_GAME_API __attribute__((visibility("default")))

struct CRect {
    float left, bottom, right, top; // y grows downwards: bottom > top
};
struct CRGBA {
    uint8_t r, g, b, a;
};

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
struct RwTexture {
    RwRaster* raster;
    uint8_t unused[80 - sizeof(RwRaster*)];
    uint32_t filterAddressing; // the word the plug-in sets; the renderer reads its filter
};
static_assert(offsetof(RwTexture, filterAddressing) == 80, "filter word at byte 80");

struct RsGlobalType {
    int32_t unused0[3];
    int32_t width;
    int32_t height;
    int32_t unused1[4];
};
static_assert(offsetof(RsGlobalType, width) == 12 && offsetof(RsGlobalType, height) == 16, "screen size");

class SIM_GAME_API CSprite2d {
public:
    RwTexture* m_pTexture;
    void Draw(const CRect& rect, const CRGBA& colour);
};

class SIM_GAME_API CText {
public:
    int32_t loaded;
    unsigned short* Get(const char* key);
};

class SIM_GAME_API CFont {
public:
    static void PrintString(float x, float y, unsigned short* text);
};

class SIM_GAME_API CHud {
public:
    static void Initialise();
};

class SIM_GAME_API cMusicManager {
public:
    int32_t playingStation;
    void DisplayRadioStationName();
};

class SIM_GAME_API cSampleManager {
public:
    int32_t mp3Available;
    bool IsMP3RadioChannelAvailable();
};

class SIM_GAME_API CPad {
public:
    int32_t stationButtonJustDown;
    bool ChangeStationJustDown();
};

class SIM_GAME_API CTimer {
public:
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
