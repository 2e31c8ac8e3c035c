/* bionic's <stdio.h>, the part the plug-in uses. FILE stays opaque: no macro here reads the
   C library's stream internals, so every call goes through a function of libc.so. */
#pragma once
#include <_bionic_decls.h>
#include <stdarg.h>
#include <stddef.h>

__BIONIC_BEGIN_DECLS

typedef struct __sFILE FILE;

#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#define BUFSIZ 1024

/* Variables in bionic (API 23 and later); a build that reads them cannot be represented by
   glibc, whose streams differ. */
extern FILE* stdin;
extern FILE* stdout;
extern FILE* stderr;

FILE* fopen(const char* path, const char* mode);
int fclose(FILE* stream);
int fflush(FILE* stream);
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
char* fgets(char* buffer, int size, FILE* stream);
int fgetc(FILE* stream);
int fputc(int c, FILE* stream);
int fputs(const char* text, FILE* stream);
int fseek(FILE* stream, long offset, int whence);
long ftell(FILE* stream);
int feof(FILE* stream);
int ferror(FILE* stream);
int remove(const char* path);
int rename(const char* from, const char* to);

int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* stream, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
int snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));
int sscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int vsscanf(const char* text, const char* format, va_list arguments) __attribute__((format(scanf, 2, 0)));

__BIONIC_END_DECLS
