/*
 * Hands a plug-in one static interface object whose virtual calls look up symbols and loaded
 * libraries, serve two directories and redirect game routines through their hook slots. Those
 * calls are logged in a fixed array that a test reads back through the control functions. Names
 * are hidden and directories set through the same static state, so both must be done before the
 * plug-in asks, which may be as early as its OnModLoad inside SimLoaderLoadMod.
 */
#include "loader/sim_loader.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "hook_slot.h"

// ---- State ------------------------------------------------------------------------------------

static char configDirectory[512] = ".";
static char filesDirectory[512] = ".";
enum { kMaxHidden = 32, kMaxCalls = 512 };
// One list serves symbols and libraries alike, so a name hidden as either is hidden as both.
static char hiddenNames[kMaxHidden][192];
static int hiddenCount = 0;
static SimLoaderCall calls[kMaxCalls];
static int callCount = 0;

static bool IsHidden(const char* name) {
    for (int i = 0; i < hiddenCount; ++i)
        if (strcmp(hiddenNames[i], name) == 0) return true;
    return false;
}

static void Record(SimLoaderOperation operation, const char* name, bool found, int slot = -1) {
    // Once 512 calls are held, later ones are dropped: the log keeps the earliest, and the counts
    // stop growing.
    if (callCount >= kMaxCalls) return;
    SimLoaderCall& call = calls[callCount++];
    call.operation = operation;
    // A null name is expected here: InstallHook passes dli_sname, which is null when no symbol
    // matches the address.
    snprintf(call.name, sizeof(call.name), "%s", name ? name : "");
    call.found = found;
    call.slot = slot;
}

// ---- The interface object: twenty virtual operations, as the loader's C++ class lays them out.

class SimLoaderInterface {
public:
    // A plug-in calls by position in the virtual table, so declaration order is the contract:
    // SymbolAddress must stay at 5 and InstallHook at 7. The unused entries hold the places
    // between and log their own index.
    virtual void Unused0() { Record(kSimUnusedSlot, "", false, 0); }
    virtual const char* ConfigDirectory() {
        Record(kSimConfigDirectory, configDirectory, true);
        return configDirectory;
    }
    virtual void Unused2() { Record(kSimUnusedSlot, "", false, 2); }
    virtual void Unused3() { Record(kSimUnusedSlot, "", false, 3); }
    virtual void Unused4() { Record(kSimUnusedSlot, "", false, 4); }
    virtual void* SymbolAddress(void* handle, const char* name) {
        // A null handle is answered here because dlsym can take null to mean a search of the
        // default scope, which would find symbols outside the library asked about.
        void* address = (handle && !IsHidden(name)) ? dlsym(handle, name) : nullptr;
        Record(kSimSymbolAddress, name, address != nullptr);
        return address;
    }
    virtual void Unused6() { Record(kSimUnusedSlot, "", false, 6); }
    virtual int InstallHook(void* target, void* replacement, void** saved) {
        Dl_info info = {};
        SimHookSlot* slot = nullptr;
        if (target && dladdr(target, &info) && info.dli_fname) {
            // RTLD_NOLOAD only finds a library already in memory, but still adds a reference,
            // which the dlclose below gives back.
            void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
            SimGameHookSlotFn lookup = library ? (SimGameHookSlotFn)dlsym(library, SIM_HOOK_SLOT_LOOKUP) : nullptr;
            if (lookup) slot = lookup(target);
            if (library) dlclose(library);
        }
        Record(kSimInstallHook, info.dli_sname, slot != nullptr);
        // Without a slot, *saved is left unwritten; the plug-in has only the 0 to tell it so.
        if (!slot) return 0;
        // The entry to the game's own code is in place before the replacement can first run.
        *saved = slot->load(std::memory_order_acquire);
        // The release store publishes *saved along with the replacement, for a thread that loads
        // the slot with acquire. Hooking the same routine twice chains: the second caller's *saved
        // is the first replacement.
        slot->store(replacement, std::memory_order_release);
        return 1;
    }
    virtual void Unused8() { Record(kSimUnusedSlot, "", false, 8); }
    virtual void Unused9() { Record(kSimUnusedSlot, "", false, 9); }
    virtual void Unused10() { Record(kSimUnusedSlot, "", false, 10); }
    virtual void Unused11() { Record(kSimUnusedSlot, "", false, 11); }
    virtual const char* FilesDirectory() {
        Record(kSimFilesDirectory, filesDirectory, true);
        return filesDirectory;
    }
    virtual void Unused13() { Record(kSimUnusedSlot, "", false, 13); }
    virtual void Unused14() { Record(kSimUnusedSlot, "", false, 14); }
    virtual void Unused15() { Record(kSimUnusedSlot, "", false, 15); }
    virtual void Unused16() { Record(kSimUnusedSlot, "", false, 16); }
    virtual void Unused17() { Record(kSimUnusedSlot, "", false, 17); }
    virtual void* LibraryHandle(const char* fileName) {
        // Never loads anything: a library that is not yet in memory gives null, just like a hidden
        // one.
        void* handle = IsHidden(fileName) ? nullptr : dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
        Record(kSimLibraryHandle, fileName, handle != nullptr);
        return handle;
    }
    virtual void Unused19() { Record(kSimUnusedSlot, "", false, 19); }
};

static SimLoaderInterface loaderInterface;

extern "C" __attribute__((visibility("default"))) void* GetInterface(const char* name) {
    return strcmp(name, "AMLInterface") == 0 ? &loaderInterface : nullptr;
}

// ---- Control ------------------------------------------------------------------------------------

void SimLoaderSetConfigDirectory(const char* path) {
    // Copied into the buffer that ConfigDirectory returns, so a plug-in still holding that pointer
    // sees the new text.
    snprintf(configDirectory, sizeof(configDirectory), "%s", path);
}

void SimLoaderSetFilesDirectory(const char* path) {
    snprintf(filesDirectory, sizeof(filesDirectory), "%s", path);
}

void SimLoaderHideSymbol(const char* name) {
    // Names past the 32nd are ignored. Hiding affects later lookups only; an address already
    // handed out keeps working.
    if (hiddenCount < kMaxHidden) snprintf(hiddenNames[hiddenCount++], sizeof(hiddenNames[0]), "%s", name);
}

void SimLoaderHideLibrary(const char* fileName) { SimLoaderHideSymbol(fileName); }

int SimLoaderCallCount() { return callCount; }

const SimLoaderCall* SimLoaderCallAt(int index) {
    // Points into the static log, whose entries are not changed or removed once recorded.
    return index >= 0 && index < callCount ? &calls[index] : nullptr;
}

int SimLoaderCountCalls(SimLoaderOperation operation) {
    int count = 0;
    for (int i = 0; i < callCount; ++i) count += calls[i].operation == operation;
    return count;
}

void* SimLoaderLoadMod(const char* path, char* error, size_t errorSize) {
    // dlopen already runs the mod's static constructors, before any of the checks below.
    void* mod = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!mod) {
        snprintf(error, errorSize, "%s", dlerror());
        return nullptr;
    }
    typedef void* (*GetModInfoFn)();
    typedef const char* (*NeedGameFn)();
    typedef void (*OnModLoadFn)();
    GetModInfoFn getModInfo = (GetModInfoFn)dlsym(mod, "__GetModInfo");
    NeedGameFn needGame = (NeedGameFn)dlsym(mod, "__INeedASpecificGame");
    OnModLoadFn onModLoad = (OnModLoadFn)dlsym(mod, "OnModLoad");
    // Only these two exports are required; a mod without __INeedASpecificGame is accepted for any
    // game.
    if (!getModInfo || !onModLoad) {
        snprintf(error, errorSize, "%s is not a mod: no __GetModInfo or OnModLoad", path);
        return nullptr;
    }
    if (!getModInfo()) {
        snprintf(error, errorSize, "%s has no identity", path);
        return nullptr;
    }
    if (needGame && strcmp(needGame(), "com.rockstar.gta3") != 0) {
        snprintf(error, errorSize, "%s is made for another game: %s", path, needGame());
        return nullptr;
    }
    // Comes last, so a mod refused by a check above never has its OnModLoad run.
    onModLoad();
    return mod;
}
