// OnModLoad: settings, debug log, the game library, its symbols, then the hooks. Every address
// and setting a replacement reads is in place before the first hook is installed.
#include <stddef.h>

#include "host/loader_interface.h"
#include "host/mod_info.h"
#include "settings/settings.h"
#include "startup/debug_log.h"
#include "startup/game_symbols.h"
#include "startup/hooks.h"

// These stay null until their look-up in OnModLoad succeeds. A start-up that stops early leaves
// the later ones null, but by then no hook has been installed that could use them.
CSprite2dDrawFn CSprite2dDraw = nullptr;
CTextGetFn CTextGet = nullptr;
RtPNGImageReadFn RtPNGImageRead = nullptr;
RwImageFindRasterFormatFn RwImageFindRasterFormat = nullptr;
RwImageDestroyFn RwImageDestroy = nullptr;
RwRasterCreateFn RwRasterCreate = nullptr;
RwRasterSetFromImageFn RwRasterSetFromImage = nullptr;
RwTextureCreateFn RwTextureCreate = nullptr;
IsMP3RadioChannelAvailableFn IsMP3RadioChannelAvailable = nullptr;
cSampleManager* SampleManager = nullptr;
CText* TheText = nullptr;
RsGlobalType* RsGlobal = nullptr;
uint32_t* m_snTimeInMilliseconds = nullptr;
int32_t* ChangeMusicDirection = nullptr;

// Filled by InstallHook through the `saved` argument; an entry whose hook is not installed stays
// null.
CHudInitialiseFn gameHudInitialise = nullptr;
CFontPrintStringFn gamePrintString = nullptr;
DisplayRadioStationNameFn gameDisplayRadioStationName = nullptr;
AndTouchEventFn gameTouchEvent = nullptr;
ChangeStationJustDownFn gameChangeStationJustDown = nullptr;

// The loader's operations take the loader itself as their first argument; this and InstallHook
// supply it.
static void* SymbolAddress(void* handle, const char* name) {
    return aml->operations->SymbolAddress(aml, handle, name);
}

static void InstallHook(void* target, void* replacement, void** saved) {
    aml->operations->InstallHook(aml, target, replacement, saved);
}

// Looks a required symbol up into `variable`; the first one missing ends the start-up.
#define REQUIRE_SYMBOL(variable, name)                                  \
    variable = (decltype(variable))SymbolAddress(handle, name);         \
    if (!variable) {                                                    \
        DebugLog("missing %s", name);                                   \
        return;                                                         \
    }

// Runs in two stages. The first looks up everything required and may return at any point, with the
// game still untouched; the second installs the hooks. Keep any new required look-up above the
// first InstallHook, or a missing symbol would leave the game partly hooked.
extern "C" DIALGLYPHS_EXPORT void OnModLoad() {
    // Without the loader there is nothing to look symbols up with, nor a directory for the log.
    if (!aml) return;
    LoadSettings();
    // Has to follow LoadSettings, which comes first so that Debug holds the user's value. With the
    // log closed, the DebugLog calls below do nothing, so they need no check of their own.
    if (Debug == 1) OpenDebugLog();

    void* handle = aml->operations->LibraryHandle(aml, GAME_LIBRARY_NAME);
    if (!handle) {
        DebugLog(GAME_LIBRARY_NAME " not found");
        return;
    }

    // Needed only during start-up, so these addresses stay local; the ones used later go to the
    // globals above.
    void* displayRadioStationName;
    void* printString;
    void* hudInitialise;
    void* musicManager;
    // The macro contains a return, so each of these lines can end OnModLoad. It casts the address
    // to the variable's own type, which lets it serve functions, data pointers and plain void*
    // alike.
    REQUIRE_SYMBOL(displayRadioStationName, SYM_DISPLAY_RADIO_STATION_NAME);
    REQUIRE_SYMBOL(printString, SYM_PRINT_STRING);
    REQUIRE_SYMBOL(hudInitialise, SYM_HUD_INITIALISE);
    REQUIRE_SYMBOL(CSprite2dDraw, SYM_SPRITE_DRAW);
    REQUIRE_SYMBOL(CTextGet, SYM_TEXT_GET);
    REQUIRE_SYMBOL(RtPNGImageRead, SYM_PNG_IMAGE_READ);
    REQUIRE_SYMBOL(RwImageFindRasterFormat, SYM_IMAGE_FIND_RASTER_FORMAT);
    REQUIRE_SYMBOL(RwImageDestroy, SYM_IMAGE_DESTROY);
    REQUIRE_SYMBOL(RwRasterCreate, SYM_RASTER_CREATE);
    REQUIRE_SYMBOL(RwRasterSetFromImage, SYM_RASTER_SET_FROM_IMAGE);
    REQUIRE_SYMBOL(RwTextureCreate, SYM_TEXTURE_CREATE);
    REQUIRE_SYMBOL(TheText, SYM_THE_TEXT);
    REQUIRE_SYMBOL(musicManager, SYM_MUSIC_MANAGER);
    REQUIRE_SYMBOL(RsGlobal, SYM_RS_GLOBAL);
    REQUIRE_SYMBOL(m_snTimeInMilliseconds, SYM_TIME_IN_MILLISECONDS);

    // Optional, so looked up without the macro: a missing name leaves null and start-up goes on.
    // Code that uses either pointer must check it first.
    IsMP3RadioChannelAvailable = (IsMP3RadioChannelAvailableFn)SymbolAddress(handle, SYM_IS_MP3_AVAILABLE);
    SampleManager = (cSampleManager*)SymbolAddress(handle, SYM_SAMPLE_MANAGER);

    // The replacement can run as soon as its hook is in place, so the game's own entry is stored
    // in a global the replacement can reach.
    InstallHook(hudInitialise, (void*)HookedHudInitialise, (void**)&gameHudInitialise);
    InstallHook(printString, (void*)HookedPrintString, (void**)&gamePrintString);
    InstallHook(displayRadioStationName, (void*)HookedDisplayRadioStationName,
                (void**)&gameDisplayRadioStationName);

    // The touch group: skipped only when touch is off and the game's own button stays on.
    if (Touch || !GameRadio) {
        // With Touch 0 and GameRadio 1 this block is skipped. With both 0 it still runs, since the
        // button's answer has to be replaced even without touch.
        void* touchEvent = SymbolAddress(handle, SYM_TOUCH_EVENT);
        void* changeStationJustDown = SymbolAddress(handle, SYM_CHANGE_STATION_JUST_DOWN);
        ChangeMusicDirection = (int32_t*)SymbolAddress(handle, SYM_CHANGE_MUSIC_DIRECTION);
        // All or nothing: if one of the three is missing, neither hook goes in, and the hooks
        // installed above keep working.
        if (touchEvent && changeStationJustDown && ChangeMusicDirection) {
            // With Touch 0 only the button hook below is installed, and gameTouchEvent stays null.
            if (Touch == 1) InstallHook(touchEvent, (void*)HookedTouchEvent, (void**)&gameTouchEvent);
            InstallHook(changeStationJustDown, (void*)HookedChangeStationJustDown,
                        (void**)&gameChangeStationJustDown);
        } else {
            // Each missing name brings its own leading space, so the list reads properly whether
            // one, two or three are absent.
            DebugLog("no touch control, missing:%s%s%s", touchEvent ? "" : " " SYM_TOUCH_EVENT,
                     changeStationJustDown ? "" : " " SYM_CHANGE_STATION_JUST_DOWN,
                     ChangeMusicDirection ? "" : " " SYM_CHANGE_MUSIC_DIRECTION);
        }
    }

    // Also written when touch control was left out; it means that the required symbols were found
    // and the first three hooks requested.
    DebugLog("ready");
}
