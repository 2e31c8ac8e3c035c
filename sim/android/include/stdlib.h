/* bionic's <stdlib.h>, the part the plug-in uses. */
#pragma once
#include <_bionic_decls.h>
#include <stddef.h>

/* Declares the heap, number-parsing and process-ending functions with C linkage, so that C++
   sources refer to the same unmangled C library symbols as C sources do. */
__BIONIC_BEGIN_DECLS

void* malloc(size_t size);
void* calloc(size_t count, size_t size);
void* realloc(void* block, size_t size);
void free(void* block);
long strtol(const char* text, char** end, int base);
unsigned long strtoul(const char* text, char** end, int base);
double strtod(const char* text, char** end);
float strtof(const char* text, char** end);
int atoi(const char* text);
int abs(int value);
void abort(void) __attribute__((noreturn));

__BIONIC_END_DECLS
