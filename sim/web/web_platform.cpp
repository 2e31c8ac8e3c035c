// The dynamic linker beneath the plug-in in the browser. One WebAssembly module holds the
// plug-in, the substitute loader ("libAML.so") and the substitute game ("libR1.so"); nothing is
// loaded at run time, so dlopen, dlsym and dladdr answer from fixed tables of the three
// libraries and the names each exports. The tables are constant data, ready before the
// plug-in's static initialisers ask for the loader. (dlerror stays the C library's: it has
// nothing to say, as nothing here fails for a reason a message could name.)
#include <dlfcn.h>
#include <string.h>

#include "game/sim_game.h"
#include "hook_slot.h"

extern "C" void* GetInterface(const char* name);           // the substitute loader's entry
extern "C" SimHookSlot* SimGameHookSlot(void* target);      // the substitute game's slot lookup
extern "C" void* __GetModInfo();                            // the plug-in's exports
extern "C" const char* __INeedASpecificGame();
extern "C" void OnModLoad();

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

const Symbol gameSymbols[] = {
    {"_ZN13cMusicManager23DisplayRadioStationNameEv", MemberAddress(&cMusicManager::DisplayRadioStationName)},
    {"_ZN5CFont11PrintStringEffPt", (void*)&CFont::PrintString},
    {"_ZN4CHud10InitialiseEv", (void*)&CHud::Initialise},
    {"_ZN9CSprite2d4DrawERK5CRectRK5CRGBA", MemberAddress(&CSprite2d::Draw)},
    {"_ZN5CText3GetEPKc", MemberAddress(&CText::Get)},
    {"_Z14RtPNGImageReadPKc", (void*)&RtPNGImageRead},
    {"_Z23RwImageFindRasterFormatP7RwImageiPiS1_S1_S1_", (void*)&RwImageFindRasterFormat},
    {"_Z14RwImageDestroyP7RwImage", (void*)&RwImageDestroy},
    {"_Z14RwRasterCreateiiii", (void*)&RwRasterCreate},
    {"_Z20RwRasterSetFromImageP8RwRasterP7RwImage", (void*)&RwRasterSetFromImage},
    {"_Z15RwTextureCreateP8RwRaster", (void*)&RwTextureCreate},
    {"TheText", (void*)&TheText},
    {"MusicManager", (void*)&MusicManager},
    {"RsGlobal", (void*)&RsGlobal},
    {"_ZN6CTimer22m_snTimeInMillisecondsE", (void*)&CTimer::m_snTimeInMilliseconds},
    {"_ZN14cSampleManager26IsMP3RadioChannelAvailableEv", MemberAddress(&cSampleManager::IsMP3RadioChannelAvailable)},
    {"SampleManager", (void*)&SampleManager},
    {"_Z14AND_TouchEventiiii", (void*)&AND_TouchEvent},
    {"_ZN4CPad21ChangeStationJustDownEv", MemberAddress(&CPad::ChangeStationJustDown)},
    {"ChangeMusicDirection", (void*)&ChangeMusicDirection},
    {SIM_HOOK_SLOT_LOOKUP, (void*)SimGameHookSlot},
};

const Symbol pluginSymbols[] = {
    {"__GetModInfo", (void*)__GetModInfo},
    {"__INeedASpecificGame", (void*)__INeedASpecificGame},
    {"OnModLoad", (void*)OnModLoad},
};

#define LIBRARY(fileName, symbols) {fileName, symbols, (int)(sizeof(symbols) / sizeof(symbols[0]))}
const Library libraries[] = {
    LIBRARY("libAML.so", loaderSymbols),
    LIBRARY("libR1.so", gameSymbols),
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
