// The dynamic linker's calls of the bionic layer's libdl.so, with bionic's 32-bit constants:
// mode bits RTLD_NOW 0, RTLD_LAZY 1, RTLD_GLOBAL 2, RTLD_NOLOAD 4, RTLD_NODELETE 0x1000, and the
// pseudo-handles RTLD_DEFAULT (0xffffffff) and RTLD_NEXT (0xfffffffe). Each is exported as
// NAME@LIBC, as bionic's libdl.so does, and calls glibc's function of the same name (the
// version node keeps the two apart). Every dlopen's file name and mode is recorded, so that a
// test can ask which mode the library passed.
#define _GNU_SOURCE // Dl_info, RTLD_DEFAULT, RTLD_NEXT
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#define BIONIC_RTLD_LAZY 0x00001
#define BIONIC_RTLD_GLOBAL 0x00002
#define BIONIC_RTLD_NOLOAD 0x00004
#define BIONIC_RTLD_NODELETE 0x01000
#define BIONIC_RTLD_DEFAULT ((void*)0xffffffffu)
#define BIONIC_RTLD_NEXT ((void*)0xfffffffeu)

#define EXPORT __attribute__((visibility("default")))
#define AS_BIONIC(local, name) __asm__(".symver " #local ", " #name "@LIBC")

// The last modes asked for, one slot per file name (the plug-in opens one or two files).
enum { RECORDED_MAX = 16, RECORDED_NAME = 128 };
static char recordedName[RECORDED_MAX][RECORDED_NAME];
static int recordedMode[RECORDED_MAX];
static int recordedCount;

static void RecordMode(const char* file, int mode) {
    const char* name = file ? file : "";
    for (int i = 0; i < recordedCount; i++) {
        if (strcmp(recordedName[i], name) == 0) { recordedMode[i] = mode; return; }
    }
    if (recordedCount == RECORDED_MAX) return;
    snprintf(recordedName[recordedCount], RECORDED_NAME, "%s", name);
    recordedMode[recordedCount++] = mode;
}

// The mode of the last dlopen of `file`, as it was passed; -1 when it was never opened.
EXPORT int dialglyphs_bionic_dlopen_mode(const char* file) {
    for (int i = 0; i < recordedCount; i++) {
        if (strcmp(recordedName[i], file ? file : "") == 0) return recordedMode[i];
    }
    return -1;
}

// bionic's own refusal, reported by the next dlerror.
static char pendingError[64];

void* BionicDlopen(const char* file, int mode) {
    RecordMode(file, mode);
    const int known = BIONIC_RTLD_LAZY | BIONIC_RTLD_GLOBAL | BIONIC_RTLD_NOLOAD | BIONIC_RTLD_NODELETE;
    if (mode & ~known) {
        snprintf(pendingError, sizeof(pendingError), "invalid flags to dlopen: %x", (unsigned)mode);
        return NULL;
    }
    // bionic binds every symbol at load time, RTLD_LAZY or not.
    int glibcMode = RTLD_NOW;
    if (mode & BIONIC_RTLD_GLOBAL) glibcMode |= RTLD_GLOBAL;
    if (mode & BIONIC_RTLD_NOLOAD) glibcMode |= RTLD_NOLOAD;
    if (mode & BIONIC_RTLD_NODELETE) glibcMode |= RTLD_NODELETE;
    return dlopen(file, glibcMode);
}
AS_BIONIC(BionicDlopen, dlopen);

// glibc's RTLD_NEXT searches the objects after the caller, which here is this layer; the
// plug-in's own dependencies come after it either way.
void* BionicDlsym(void* handle, const char* name) {
    if (handle == BIONIC_RTLD_DEFAULT) handle = RTLD_DEFAULT;
    else if (handle == BIONIC_RTLD_NEXT) handle = RTLD_NEXT;
    return dlsym(handle, name);
}
AS_BIONIC(BionicDlsym, dlsym);

int BionicDlclose(void* handle) { return dlclose(handle); }
AS_BIONIC(BionicDlclose, dlclose);

char* BionicDlerror(void) {
    if (pendingError[0]) {
        static char reported[sizeof(pendingError)];
        memcpy(reported, pendingError, sizeof(reported));
        pendingError[0] = 0;
        return reported;
    }
    return dlerror();
}
AS_BIONIC(BionicDlerror, dlerror);

// Dl_info has the same four fields in both.
int BionicDladdr(const void* address, Dl_info* info) { return dladdr(address, info); }
AS_BIONIC(BionicDladdr, dladdr);
