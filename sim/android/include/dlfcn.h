/* bionic's <dlfcn.h> on 32-bit ARM. Its mode bits and pseudo-handles are not glibc's:
   RTLD_NOW is 0 (glibc: 2, which bionic reads as RTLD_GLOBAL), RTLD_GLOBAL is 2 (glibc: 0x100),
   RTLD_DEFAULT and RTLD_NEXT are the last two addresses (glibc: 0 and -1). */
#pragma once
#include <_bionic_decls.h>

__BIONIC_BEGIN_DECLS

#define RTLD_LOCAL 0
#define RTLD_LAZY 0x00001
#define RTLD_NOW 0x00000
#define RTLD_NOLOAD 0x00004
#define RTLD_GLOBAL 0x00002
#define RTLD_NODELETE 0x01000

#define RTLD_DEFAULT ((void*)0xffffffff)
#define RTLD_NEXT ((void*)0xfffffffe)

typedef struct {
    const char* dli_fname;
    void* dli_fbase;
    const char* dli_sname;
    void* dli_saddr;
} Dl_info;

void* dlopen(const char* file, int mode);
void* dlsym(void* handle, const char* name);
int dlclose(void* handle);
char* dlerror(void);
int dladdr(const void* address, Dl_info* info);

__BIONIC_END_DECLS
