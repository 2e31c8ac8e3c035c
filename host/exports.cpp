// Everything the loader sees of the plug-in. The three objects below are built by the dynamic
// linker's static initialisers in the order they are defined here: first the loader interface,
// then the identity record, then the logger.
#include <dlfcn.h>

#include "host/loader_interface.h"
#include "host/mod_info.h"

// RTLD_NOW is 0 on 32-bit Android (bionic's <dlfcn.h>; the Android build without the NDK has
// the same in sim/android/include), the mode the loader's own mods use. A glibc build keeps
// glibc's RTLD_NOW, 2: glibc rejects a bare 0, and bionic would read 2 as RTLD_GLOBAL.
static LoaderInterface* GetLoaderInterface() {
    void* handle = dlopen(LOADER_LIBRARY_NAME, RTLD_NOW);
    if (!handle) return nullptr;
    GetInterfaceFn getInterface = (GetInterfaceFn)dlsym(handle, LOADER_GET_INTERFACE);
    if (!getInterface) return nullptr;
    return (LoaderInterface*)getInterface(LOADER_INTERFACE_NAME); // the handle stays open for good
}

extern "C" {
DIALGLYPHS_EXPORT LoaderInterface* aml = GetLoaderInterface();
}

static ModInfo modInfoRecord("net.qx.dialglyphs", "Dialglyphs", "1.00", "Tallowfenix");
static Logger loggerObject;

extern "C" {
DIALGLYPHS_EXPORT ModInfo* modinfo = &modInfoRecord;
DIALGLYPHS_EXPORT unsigned char amlStub = 0;
DIALGLYPHS_EXPORT Logger* logger = &loggerObject;

DIALGLYPHS_EXPORT ModInfo* __GetModInfo() { return modinfo; }

DIALGLYPHS_EXPORT const char* __INeedASpecificGame() { return "com.rockstar.gta3"; }
}
