// The mod loader's object of operations, as the plug-in calls it.
//
// The loader hands out one object through its C function GetInterface("AMLInterface"). The
// object's first word points to a table of 20 function pointers; each one is called with the
// object itself as its first argument. The plug-in uses five slots; the others belong to the
// loader and are never called. This header is the one place to change for another loader build.
#pragma once

#include <stddef.h>

struct LoaderInterface;

typedef const char* (*ConfigDirectoryFn)(LoaderInterface* self);
typedef void* (*SymbolAddressFn)(LoaderInterface* self, void* handle, const char* name);
typedef int (*InstallHookFn)(LoaderInterface* self, void* target, void* replacement, void** saved);
typedef const char* (*FilesDirectoryFn)(LoaderInterface* self);
typedef void* (*LibraryHandleFn)(LoaderInterface* self, const char* fileName);

struct LoaderOperations {
    void* slot0;
    ConfigDirectoryFn ConfigDirectory; // slot 1: the loader's configuration directory, never null
    void* slot2;
    void* slot3;
    void* slot4;
    SymbolAddressFn SymbolAddress; // slot 5: address of a symbol of a loaded library, or null
    void* slot6;
    InstallHookFn InstallHook; // slot 7: redirect target to replacement; *saved runs the original
    void* slot8;
    void* slot9;
    void* slot10;
    void* slot11;
    FilesDirectoryFn FilesDirectory; // slot 12: the loader's files directory, never null
    void* slot13;
    void* slot14;
    void* slot15;
    void* slot16;
    void* slot17;
    LibraryHandleFn LibraryHandle; // slot 18: handle of a library loaded in the process, or null
    void* slot19;
};

struct LoaderInterface {
    const LoaderOperations* operations;
};

enum {
    kLoaderSlotCount = 20,
    kSlotConfigDirectory = 1,
    kSlotSymbolAddress = 5,
    kSlotInstallHook = 7,
    kSlotFilesDirectory = 12,
    kSlotLibraryHandle = 18,
};

static_assert(sizeof(LoaderOperations) == kLoaderSlotCount * sizeof(void*), "20 slots");
static_assert(offsetof(LoaderOperations, ConfigDirectory) == kSlotConfigDirectory * sizeof(void*), "slot");
static_assert(offsetof(LoaderOperations, SymbolAddress) == kSlotSymbolAddress * sizeof(void*), "slot");
static_assert(offsetof(LoaderOperations, InstallHook) == kSlotInstallHook * sizeof(void*), "slot");
static_assert(offsetof(LoaderOperations, FilesDirectory) == kSlotFilesDirectory * sizeof(void*), "slot");
static_assert(offsetof(LoaderOperations, LibraryHandle) == kSlotLibraryHandle * sizeof(void*), "slot");
static_assert(offsetof(LoaderInterface, operations) == 0, "the table pointer is the object's first word");

// The name of the loader library and of its one C entry point.
#define LOADER_LIBRARY_NAME "libAML.so"
#define LOADER_GET_INTERFACE "GetInterface"
#define LOADER_INTERFACE_NAME "AMLInterface"

typedef void* (*GetInterfaceFn)(const char* name);

// Set at load time; null when the loader is not in the process.
extern "C" LoaderInterface* aml;
