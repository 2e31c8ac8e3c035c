// What the plug-in knows of the game library "libR1.so": the record layouts it reads or writes,
// checked byte for byte, and the game's routines as typed function pointers. Member functions
// are called as plain functions with the object (`this`) as their first argument; references
// travel as pointers. Floats travel in core registers on armeabi-v7a, which is what the
// plug-in's softfp build does for every function below.
//
// It is the one declaration of these records and of the game's exported names: the substitute
// game (sim/game) builds on the records, and it and the browser's symbol table (sim/web) use the
// names, so no program holds two definitions of a record and no name is spelt twice.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ---- Records ----------------------------------------------------------------------------------

// A 2-D rectangle in screen pixels. y grows downwards, so bottom is the larger y.
struct CRect {
    float left;
    float bottom;
    float right;
    float top;
};
static_assert(sizeof(CRect) == 16, "CRect is four floats");
static_assert(offsetof(CRect, left) == 0 && offsetof(CRect, bottom) == 4, "CRect layout");
static_assert(offsetof(CRect, right) == 8 && offsetof(CRect, top) == 12, "CRect layout");

// A colour, one byte per channel: red, green, blue, alpha.
struct CRGBA {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};
static_assert(sizeof(CRGBA) == 4, "CRGBA is four bytes");
static_assert(offsetof(CRGBA, r) == 0 && offsetof(CRGBA, g) == 1, "CRGBA layout");
static_assert(offsetof(CRGBA, b) == 2 && offsetof(CRGBA, a) == 3, "CRGBA layout");

// Records the plug-in only passes on by address. The substitute game defines them (and the
// game's classes, for their exported names); nothing defines them twice.
struct RwImage;
struct RwRaster;
struct CText;
struct CPad;
struct cMusicManager;
struct cSampleManager;

// The game's texture record. The plug-in writes only the filter/addressing word; the raster the
// texture was made from comes first, as in the game, and only the substitute game reads it.
struct RwTexture {
    RwRaster* raster;
    uint8_t unknown[80 - sizeof(RwRaster*)];
    uint32_t filterAddressing;
};
static_assert(offsetof(RwTexture, filterAddressing) == 80, "filter/addressing word at byte 80");

// Linear filtering (low byte 2), U and V addressing clamped (3 in bits 8-11 and 12-15).
enum { kLogoFilterAddressing = 0x3302 };
static_assert(kLogoFilterAddressing == 13058, "0x3302");

// A 2-D sprite: just its texture pointer, so an element of an array of texture pointers serves.
// Draw is declared so that the substitute game's definition gets the game's exported name
// (SYM_SPRITE_DRAW); the plug-in calls the address it found, never the member.
struct CSprite2d {
    RwTexture* texture;
    void Draw(const CRect& rect, const CRGBA& colour);
};
static_assert(offsetof(CSprite2d, texture) == 0, "the sprite's first word is its texture");

// The game's global platform record; the plug-in reads the screen size from it.
struct RsGlobalType {
    uint8_t unknown[12];
    int32_t width;
    int32_t height;
};
static_assert(offsetof(RsGlobalType, width) == 12, "screen width at byte 12");
static_assert(offsetof(RsGlobalType, height) == 16, "screen height at byte 16");

// The raster type that RwImageFindRasterFormat is asked for: a texture raster.
enum { kRasterTypeTexture = 4 };

// ---- Routines the plug-in replaces ------------------------------------------------------------

typedef void (*CHudInitialiseFn)();                                        // CHud::Initialise()
typedef void (*CFontPrintStringFn)(float x, float y, unsigned short* text); // CFont::PrintString
typedef void (*DisplayRadioStationNameFn)(cMusicManager* self); // cMusicManager::DisplayRadioStationName()
typedef void (*AndTouchEventFn)(int type, int pointer, int x, int y);    // AND_TouchEvent

// AND_TouchEvent's types. The plug-in reads the first three; any other type is passed on or
// swallowed unread. kTouchMove is the type the substitute game's callers (the preview's story,
// the studio, the tests) send for a moving pointer.
enum {
    kTouchUp = 1,     // a pointer going up
    kTouchDown = 2,   // a pointer going down
    kTouchMove = 3,   // a pointer moving
    kTouchCancel = 4, // ends a followed touch without effect
};
typedef bool (*ChangeStationJustDownFn)(CPad* self);                      // CPad::ChangeStationJustDown()

// ---- Routines the plug-in calls ---------------------------------------------------------------

typedef void (*CSprite2dDrawFn)(CSprite2d* self, const CRect* rect, const CRGBA* colour);
typedef unsigned short* (*CTextGetFn)(CText* self, const char* key);
typedef bool (*IsMP3RadioChannelAvailableFn)(cSampleManager* self);
typedef RwImage* (*RtPNGImageReadFn)(const char* path);
typedef void* (*RwImageFindRasterFormatFn)(RwImage* image, int rasterType, int* width, int* height,
                                           int* depth, int* format);
typedef RwRaster* (*RwRasterCreateFn)(int width, int height, int depth, int format);
typedef RwRaster* (*RwRasterSetFromImageFn)(RwRaster* raster, RwImage* image);
typedef RwTexture* (*RwTextureCreateFn)(RwRaster* raster);
typedef int (*RwImageDestroyFn)(RwImage* image);

// ---- Exported names, as the game library spells them --------------------------------------------

#define GAME_LIBRARY_NAME "libR1.so"

#define SYM_DISPLAY_RADIO_STATION_NAME "_ZN13cMusicManager23DisplayRadioStationNameEv"
#define SYM_PRINT_STRING "_ZN5CFont11PrintStringEffPt"
#define SYM_HUD_INITIALISE "_ZN4CHud10InitialiseEv"
#define SYM_SPRITE_DRAW "_ZN9CSprite2d4DrawERK5CRectRK5CRGBA"
#define SYM_TEXT_GET "_ZN5CText3GetEPKc"
#define SYM_PNG_IMAGE_READ "_Z14RtPNGImageReadPKc"
#define SYM_IMAGE_FIND_RASTER_FORMAT "_Z23RwImageFindRasterFormatP7RwImageiPiS1_S1_S1_"
#define SYM_IMAGE_DESTROY "_Z14RwImageDestroyP7RwImage"
#define SYM_RASTER_CREATE "_Z14RwRasterCreateiiii"
#define SYM_RASTER_SET_FROM_IMAGE "_Z20RwRasterSetFromImageP8RwRasterP7RwImage"
#define SYM_TEXTURE_CREATE "_Z15RwTextureCreateP8RwRaster"
#define SYM_THE_TEXT "TheText"
#define SYM_MUSIC_MANAGER "MusicManager"
#define SYM_RS_GLOBAL "RsGlobal"
#define SYM_TIME_IN_MILLISECONDS "_ZN6CTimer22m_snTimeInMillisecondsE"
#define SYM_IS_MP3_AVAILABLE "_ZN14cSampleManager26IsMP3RadioChannelAvailableEv"
#define SYM_SAMPLE_MANAGER "SampleManager"
#define SYM_TOUCH_EVENT "_Z14AND_TouchEventiiii"
#define SYM_CHANGE_STATION_JUST_DOWN "_ZN4CPad21ChangeStationJustDownEv"
#define SYM_CHANGE_MUSIC_DIRECTION "ChangeMusicDirection"
