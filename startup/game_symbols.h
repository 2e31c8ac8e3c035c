// Addresses found in the game library at start-up, and the entries that run the game's own
// code of each hooked routine. All are null until OnModLoad sets them, and constant after.
#pragma once

#include <stdint.h>

#include "host/game_interface.h"

// Called routines.
extern CSprite2dDrawFn CSprite2dDraw;
extern CTextGetFn CTextGet;
extern RtPNGImageReadFn RtPNGImageRead;
extern RwImageFindRasterFormatFn RwImageFindRasterFormat;
extern RwImageDestroyFn RwImageDestroy;
extern RwRasterCreateFn RwRasterCreate;
extern RwRasterSetFromImageFn RwRasterSetFromImage;
extern RwTextureCreateFn RwTextureCreate;
extern IsMP3RadioChannelAvailableFn IsMP3RadioChannelAvailable; // optional
extern cSampleManager* SampleManager;                           // optional

// Variables of the game.
extern CText* TheText;
extern RsGlobalType* RsGlobal;
extern uint32_t* m_snTimeInMilliseconds;
extern int32_t* ChangeMusicDirection; // null when touch control is absent

// Entries of the game's own routines, handed back by InstallHook.
extern CHudInitialiseFn gameHudInitialise;
extern CFontPrintStringFn gamePrintString;
extern DisplayRadioStationNameFn gameDisplayRadioStationName;
extern AndTouchEventFn gameTouchEvent;
extern ChangeStationJustDownFn gameChangeStationJustDown;
