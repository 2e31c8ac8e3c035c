// Every writable variable of host/ settings/ startup/ display/ touch/ is named below, the
// settings through the plug-in's settings table, and fuzz/check-reset (run by the fuzz build's
// tests) fails when one of the plug-in's objects defines a writable variable that neither this
// file nor that table names. The two static records of host/exports.cpp, modInfoRecord and
// loggerObject, are reached through modinfo and logger.
#include "plugin_reset.h"

#include <stdio.h>
#include <string.h>

#include "display/logo_strip.h"
#include "display/logo_textures.h"
#include "display/shared_state.h"
#include "display/station_tracking.h"
#include "host/loader_interface.h"
#include "host/mod_info.h"
#include "settings/settings.h"
#include "startup/debug_log.h"
#include "startup/game_symbols.h"
#include "touch/touch.h"

// Plain variables, copied by assignment.
#define PLAIN_STATE(X)                                                                                    \
    /* host/ */                                                                                           \
    X(aml) X(modinfo) X(amlStub) X(logger)                                                                \
    /* startup/ */                                                                                        \
    X(logFile) X(CSprite2dDraw) X(CTextGet) X(RtPNGImageRead) X(RwImageFindRasterFormat) X(RwImageDestroy) \
    X(RwRasterCreate) X(RwRasterSetFromImage) X(RwTextureCreate) X(IsMP3RadioChannelAvailable)            \
    X(SampleManager) X(TheText) X(RsGlobal) X(m_snTimeInMilliseconds) X(ChangeMusicDirection)             \
    X(gameHudInitialise) X(gamePrintString) X(gameDisplayRadioStationName) X(gameTouchEvent)              \
    X(gameChangeStationJustDown)                                                                          \
    /* display/ */                                                                                        \
    X(texturesLoaded) X(inNameDisplay) X(nameCaptured) X(capturedText) X(lastText) X(currentStation)      \
    X(shownSince) X(nameSeenAt) X(slideStart) X(slideOffset) X(layoutReady) X(layoutWidth)              \
    X(layoutHeight) X(stripLayout) X(ringStation) X(ringMp3) X(ringCount) X(ringCurrent) X(slotsReady) X(slotsOffset)      \
    X(slotCount)

// Arrays, copied byte for byte.
#define ARRAY_STATE(X) X(logoTextures) X(ringStations) X(slotStation) X(slotRect) X(slotAlpha)

// settings/: every row of the settings table, copied byte for byte (SETTINGS_TABLE below).

// The relaxed atomics shared with the touch hook.
#define ATOMIC_STATE(X)                                                                                   \
    X(nameActive) X(stripShown) X(showRequest) X(stripLeft) X(stripRight) X(bandTop) X(bandBottom)        \
    X(centreLeft) X(centreRight) X(activePointer) X(touchDirection) X(pendingSteps)

namespace {

struct LoadTimeState {
#define PLAIN_FIELD(name) decltype(name) name;
#define ARRAY_FIELD(name) decltype(name) name;
#define ATOMIC_FIELD(name) decltype(Load(name)) name;
#define SETTING_FIELD(name, kind, ...) Setting##kind name;
    PLAIN_STATE(PLAIN_FIELD)
    SETTINGS_TABLE(SETTING_FIELD)
    ARRAY_STATE(ARRAY_FIELD)
    ATOMIC_STATE(ATOMIC_FIELD)
#undef PLAIN_FIELD
#undef ARRAY_FIELD
#undef ATOMIC_FIELD
#undef SETTING_FIELD
    ModInfo modInfoRecord;
    Logger loggerObject;
};

// Storage for the copy; the records have constructors, the copy is made by assignment.
alignas(LoadTimeState) unsigned char loadTimeBytes[sizeof(LoadTimeState)];
LoadTimeState& loadTime = *(LoadTimeState*)loadTimeBytes;

}  // namespace

void RememberLoadTimeState() {
#define REMEMBER_PLAIN(name) loadTime.name = name;
#define REMEMBER_ARRAY(name) memcpy(&loadTime.name, &name, sizeof(name));
#define REMEMBER_ATOMIC(name) loadTime.name = Load(name);
#define REMEMBER_SETTING(name, ...) REMEMBER_ARRAY(name)
    PLAIN_STATE(REMEMBER_PLAIN)
    ARRAY_STATE(REMEMBER_ARRAY)
    SETTINGS_TABLE(REMEMBER_SETTING)
    ATOMIC_STATE(REMEMBER_ATOMIC)
#undef REMEMBER_PLAIN
#undef REMEMBER_ARRAY
#undef REMEMBER_ATOMIC
#undef REMEMBER_SETTING
    memcpy(&loadTime.modInfoRecord, modinfo, sizeof(ModInfo));
    memcpy(&loadTime.loggerObject, logger, sizeof(Logger));
}

void RestoreLoadTimeState() {
    if (logFile && logFile != loadTime.logFile) fclose(logFile);
#define RESTORE_PLAIN(name) name = loadTime.name;
#define RESTORE_ARRAY(name) memcpy(&name, &loadTime.name, sizeof(name));
#define RESTORE_ATOMIC(name) Store(name, loadTime.name);
#define RESTORE_SETTING(name, ...) RESTORE_ARRAY(name)
    PLAIN_STATE(RESTORE_PLAIN)
    ARRAY_STATE(RESTORE_ARRAY)
    SETTINGS_TABLE(RESTORE_SETTING)
    ATOMIC_STATE(RESTORE_ATOMIC)
#undef RESTORE_PLAIN
#undef RESTORE_ARRAY
#undef RESTORE_ATOMIC
#undef RESTORE_SETTING
    memcpy((void*)modinfo, &loadTime.modInfoRecord, sizeof(ModInfo));
    memcpy((void*)logger, &loadTime.loggerObject, sizeof(Logger));
}
