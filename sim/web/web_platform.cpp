// The dynamic linker beneath the plug-in in the browser. One WebAssembly module holds the
// plug-in, the substitute loader ("libAML.so") and the substitute game ("libR1.so"); nothing is
// loaded at run time, so dlopen, dlsym and dladdr answer from fixed tables of the three
// libraries and the names each exports. The tables are constant data, ready before the
// plug-in's static initialisers ask for the loader. (dlerror stays the C library's: it has
// nothing to say, as nothing here fails for a reason a message could name.)
#include <dlfcn.h>
#include <string.h>

#include "game/sim_game.h"
#include "host/loader_interface.h"
#include "host/mod_info.h" // the plug-in's exports
#include "hook_slot.h"

extern "C" void* GetInterface(const char* name);           // the substitute loader's entry
extern "C" SimHookSlot* SimGameHookSlot(void* target);      // the substitute game's slot lookup

namespace {

// The address of a member function that is not virtual. In the WebAssembly C++ ABI a pointer
// to member function is {function, this adjustment}; the first word is the function's address,
// the same one a caller with `this` as first argument reaches.
template <typename Member>
void* MemberAddress(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(void*), "{function, adjustment}");
    void* words[2];
    memcpy(words, &member, sizeof(words));
    return words[0];
}

struct Symbol {
    const char* name;
    void* address;
};

struct Library {
    const char* fileName;
    const Symbol* symbols;
    int count;
};

const Symbol loaderSymbols[] = {
    {"GetInterface", (void*)GetInterface},
};

// The game's names as the plug-in spells them (host/game_interface.h).
const Symbol gameSymbols[] = {
    {SYM_DISPLAY_RADIO_STATION_NAME, MemberAddress(&cMusicManager::DisplayRadioStationName)},
    {SYM_PRINT_STRING, (void*)&CFont::PrintString},
    {SYM_HUD_INITIALISE, (void*)&CHud::Initialise},
    {SYM_SPRITE_DRAW, MemberAddress(&CSprite2d::Draw)},
    {SYM_TEXT_GET, MemberAddress(&CText::Get)},
    {SYM_PNG_IMAGE_READ, (void*)&RtPNGImageRead},
    {SYM_IMAGE_FIND_RASTER_FORMAT, (void*)&RwImageFindRasterFormat},
    {SYM_IMAGE_DESTROY, (void*)&RwImageDestroy},
    {SYM_RASTER_CREATE, (void*)&RwRasterCreate},
    {SYM_RASTER_SET_FROM_IMAGE, (void*)&RwRasterSetFromImage},
    {SYM_TEXTURE_CREATE, (void*)&RwTextureCreate},
    {SYM_THE_TEXT, (void*)&TheText},
    {SYM_MUSIC_MANAGER, (void*)&MusicManager},
    {SYM_RS_GLOBAL, (void*)&RsGlobal},
    {SYM_TIME_IN_MILLISECONDS, (void*)&CTimer::m_snTimeInMilliseconds},
    {SYM_IS_MP3_AVAILABLE, MemberAddress(&cSampleManager::IsMP3RadioChannelAvailable)},
    {SYM_SAMPLE_MANAGER, (void*)&SampleManager},
    {SYM_TOUCH_EVENT, (void*)&AND_TouchEvent},
    {SYM_CHANGE_STATION_JUST_DOWN, MemberAddress(&CPad::ChangeStationJustDown)},
    {SYM_CHANGE_MUSIC_DIRECTION, (void*)&ChangeMusicDirection},
    {SIM_HOOK_SLOT_LOOKUP, (void*)SimGameHookSlot},
};

const Symbol pluginSymbols[] = {
    {"__GetModInfo", (void*)__GetModInfo},
    {"__INeedASpecificGame", (void*)__INeedASpecificGame},
    {"OnModLoad", (void*)OnModLoad},
};

#define LIBRARY(fileName, symbols) {fileName, symbols, (int)(sizeof(symbols) / sizeof(symbols[0]))}
const Library libraries[] = {
    LIBRARY(LOADER_LIBRARY_NAME, loaderSymbols),
    LIBRARY(GAME_LIBRARY_NAME, gameSymbols),
    LIBRARY("libQX_Dialglyphs32.so", pluginSymbols),
};
const int kLibraryCount = (int)(sizeof(libraries) / sizeof(libraries[0]));

// A path names a library by its last component, as a library's soname would.
const char* BaseName(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

extern "C" {

void* dlopen(const char* path, int) {
    for (int i = 0; i < kLibraryCount; ++i)
        if (path && strcmp(BaseName(path), libraries[i].fileName) == 0) return (void*)&libraries[i];
    return nullptr;
}

void* dlsym(void* handle, const char* name) {
    const Library* library = (const Library*)handle;
    for (int i = 0; library && i < library->count; ++i)
        if (strcmp(library->symbols[i].name, name) == 0) return library->symbols[i].address;
    return nullptr;
}

int dladdr(const void* address, Dl_info* info) {
    for (int i = 0; i < kLibraryCount; ++i) {
        for (int s = 0; s < libraries[i].count; ++s) {
            if (libraries[i].symbols[s].address != address) continue;
            info->dli_fname = libraries[i].fileName;
            info->dli_fbase = nullptr;
            info->dli_sname = libraries[i].symbols[s].name;
            info->dli_saddr = libraries[i].symbols[s].address;
            return 1;
        }
    }
    return 0;
}

int dlclose(void*) { return 0; }

} // extern "C"
