/* bionic's <string.h>, the part the plug-in uses. */
#pragma once
#include <_bionic_decls.h>
#include <stddef.h>

/* Declares the memory-block and NUL-terminated text functions with C linkage, so C and C++ callers
   bind to the same symbols. */
__BIONIC_BEGIN_DECLS

void* memcpy(void* to, const void* from, size_t size);
void* memmove(void* to, const void* from, size_t size);
void* memset(void* to, int byte, size_t size);
int memcmp(const void* a, const void* b, size_t size);
void* memchr(const void* bytes, int byte, size_t size);
size_t strlen(const char* text);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t size);
int strcasecmp(const char* a, const char* b);
int strncasecmp(const char* a, const char* b, size_t size);
/* The searches return a plain pointer even into const text, so nothing stops a caller writing
   through it. */
char* strchr(const char* text, int c);
char* strrchr(const char* text, int c);
char* strstr(const char* text, const char* part);
size_t strspn(const char* text, const char* accept);
size_t strcspn(const char* text, const char* reject);
char* strcpy(char* to, const char* from);
/* Adds no NUL when `from` has `size` or more bytes. */
char* strncpy(char* to, const char* from, size_t size);
char* strcat(char* to, const char* from);
char* strerror(int error);

__BIONIC_END_DECLS
