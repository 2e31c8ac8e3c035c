/* Shared by the headers of this folder: the C linkage of their declarations. These headers
   declare the part of Android's C library (bionic, API 24, 32-bit ARM) that the plug-in uses,
   with bionic's own values where they differ from glibc's. Types the compiler knows (size_t,
   va_list, the fixed-width integers) come from clang's own <stddef.h>, <stdarg.h>, <stdint.h>. */
#pragma once

#ifdef __cplusplus
#define __BIONIC_BEGIN_DECLS extern "C" {
#define __BIONIC_END_DECLS }
#else
#define __BIONIC_BEGIN_DECLS
#define __BIONIC_END_DECLS
#endif
