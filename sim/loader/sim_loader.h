// The substitute mod loader "libAML.so": serves the loader interface to a plug-in, loads a
// plug-in as the real loader would, and records every call a plug-in makes into it.
#pragma once

#include <stddef.h>

enum SimLoaderOperation {
    kSimConfigDirectory,
    kSimSymbolAddress,
    kSimInstallHook,
    kSimFilesDirectory,
    kSimLibraryHandle,
    kSimUnusedSlot, // a slot the plug-in has no business calling
};

struct SimLoaderCall {
    SimLoaderOperation operation;
    char name[192];   // symbol looked up, library asked for, or the hooked routine's symbol
    bool found;       // the lookup or hook succeeded
    int slot;         // for kSimUnusedSlot, which slot
};

// Directories served to the plug-in.
void SimLoaderSetConfigDirectory(const char* path);
void SimLoaderSetFilesDirectory(const char* path);

// Makes a symbol (or a library) unknown to the loader, as if the game lacked it.
void SimLoaderHideSymbol(const char* name);
void SimLoaderHideLibrary(const char* fileName);

// The calls made so far, in order.
int SimLoaderCallCount();
const SimLoaderCall* SimLoaderCallAt(int index);
int SimLoaderCountCalls(SimLoaderOperation operation);

// Loads a mod the way the loader does: dlopen, read its identity and required game, then
// OnModLoad once. Returns the dlopen handle, or null with a message in `error`.
void* SimLoaderLoadMod(const char* path, char* error, size_t errorSize);
