// The counters of call_counters.h. No <stdio.h> or <stdlib.h> here: this file defines their
// functions, and the headers' inline variants of some would clash with the definitions.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include "call_counters.h"

// Zero outside a StartCounting / StopCounting pair, so calls made by the test's own set-up and
// reporting leave the counts alone.
static volatile int counting = 0;
static struct CallCounts counts;

// Not static, unlike CountIo, so code outside this file can report an allocation as well. The name
// is kept as a pointer, not copied, so it must outlive the count; the callers here pass literals.
void CountAllocation(const char* what) {
    if (!counting) return;
    // The old value is tested before the increment, so only the first call since StartCounting
    // leaves its name.
    if (counts.allocations++ == 0) counts.firstAllocation = what;
}

void CountFree(void) {
    if (counting) ++counts.frees;
}

static void CountIo(const char* what) {
    if (!counting) return;
    if (counts.io++ == 0) counts.firstIo = what;
}

// Clears the previous results before switching on, so each run starts from zero with no first
// names.
void StartCounting(void) {
    struct CallCounts zero = {0, 0, 0, 0, 0};
    counts = zero;
    counting = 1;
}

// Switches off before copying the result, so whatever the caller does with it is not counted.
// Nothing is cleared here; the next StartCounting does that.
struct CallCounts StopCounting(void) {
    counting = 0;
    return counts;
}

// The 0 at the end marks the end of the list. A function given a counting wrapper below belongs
// here too.
const char* const kCountedIoFunctions[] = {
    "fopen", "fopen64", "freopen", "fdopen", "fclose", "fflush", "fgets",  "fread",  "fwrite",
    "fputs", "fputc",   "putc",    "puts",   "putchar", "fprintf", "printf", "vfprintf", "vprintf",
    "write", "writev",  "read",    "open",   "open64", "openat", "creat",  "close",  0,
};

#ifndef DIALGLYPHS_SANITIZED

// ---- The allocator: counted, then the C library's own -----------------------------------------------

extern void* __libc_malloc(size_t size);
// glibc's own entry points under their internal names. Calling these rather than malloc and its
// kin keeps the wrappers from calling themselves, and needs no dlsym, which may itself allocate.
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void __libc_free(void* block);
extern void* __libc_memalign(size_t alignment, size_t size);

// Defined in the program, this takes the place of the C library's malloc for other code linked
// with it as well, including the usual operator new.
void* malloc(size_t size) {
    CountAllocation("malloc");
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    CountAllocation("calloc");
    return __libc_calloc(count, size);
}

// Counts as one allocation and no free, even when the block moves.
void* realloc(void* block, size_t size) {
    CountAllocation("realloc");
    return __libc_realloc(block, size);
}

void* reallocarray(void* block, size_t count, size_t size) {
    CountAllocation("reallocarray");
    // Refuses a product that would wrap around: with size 16, any count above SIZE_MAX / 16 fails
    // and the old block stays valid. Testing size first avoids a division by zero.
    if (size && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return 0;
    }
    return __libc_realloc(block, count * size);
}

// free(NULL) is counted too, so the number of frees can exceed the number of blocks released.
void free(void* block) {
    CountFree();
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
    CountAllocation("memalign");
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    CountAllocation("aligned_alloc");
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    CountAllocation("posix_memalign");
    // The alignment must be a multiple of the pointer size and a power of two. 24 is a multiple of
    // 8, but 24 & 23 is 16, so it is refused. Errors are returned rather than set in errno, and
    // *result is left alone.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) {
    CountAllocation("valloc");
    return __libc_memalign((size_t)sysconf(_SC_PAGESIZE), size);
}

void* pvalloc(size_t size) {
    CountAllocation("pvalloc");
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    // Rounds the size up to whole pages: with 4096-byte pages, 5000 becomes 9095 / 4096 = 2 pages,
    // or 8192 bytes.
    return __libc_memalign(page, (size + page - 1) / page * page);
}

// Lets a test tell a true zero from a build that cannot count; the other branch of the #if answers
// for itself.
int CountsAllocations(void) { return 1; }

// ---- I/O: counted, then the C library's own ----------------------------------------------------------

typedef struct _IO_FILE FILE;

// RTLD_NEXT searches the libraries after this object, so it skips the wrappers here and finds the
// C library's function.
static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

// Declares the pointer real_<name>, null at first, with the signature of the function it stands
// for.
#define REAL(name, result, parameters) static result(*real_##name) parameters
// Looks the function up on first use and keeps the address. ResolveIo normally does this ahead of
// time; the check remains for I/O done by another constructor that runs earlier.
#define RESOLVE(name) (real_##name ? real_##name : (real_##name = (__typeof__(real_##name))Next(#name)))

REAL(fopen, FILE*, (const char*, const char*));
REAL(fopen64, FILE*, (const char*, const char*));
REAL(freopen, FILE*, (const char*, const char*, FILE*));
REAL(fdopen, FILE*, (int, const char*));
REAL(fclose, int, (FILE*));
REAL(fflush, int, (FILE*));
REAL(fgets, char*, (char*, int, FILE*));
REAL(fread, size_t, (void*, size_t, size_t, FILE*));
REAL(fwrite, size_t, (const void*, size_t, size_t, FILE*));
REAL(fputs, int, (const char*, FILE*));
REAL(fputc, int, (int, FILE*));
REAL(putc, int, (int, FILE*));
REAL(puts, int, (const char*));
REAL(putchar, int, (int));
// fprintf and printf have no pointer of their own, because their wrappers pass a va_list to these
// two.
REAL(vfprintf, int, (FILE*, const char*, va_list));
REAL(vprintf, int, (const char*, va_list));
REAL(write, ssize_t, (int, const void*, size_t));
REAL(writev, ssize_t, (int, const struct iovec*, int));
REAL(read, ssize_t, (int, void*, size_t));
// Declared variadic like the real function, so that the mode is passed by the same calling
// convention.
REAL(open, int, (const char*, int, ...));
REAL(open64, int, (const char*, int, ...));
REAL(openat, int, (int, const char*, int, ...));
REAL(creat, int, (const char*, mode_t));
REAL(close, int, (int));

// Resolved before main, so that no look-up (which may allocate) happens while counting.
__attribute__((constructor)) static void ResolveIo(void) {
    // Every REAL above needs its RESOLVE here; one left out would be looked up at its first call,
    // perhaps in the middle of a count.
    RESOLVE(fopen), RESOLVE(fopen64), RESOLVE(freopen), RESOLVE(fdopen), RESOLVE(fclose);
    RESOLVE(fflush), RESOLVE(fgets), RESOLVE(fread), RESOLVE(fwrite), RESOLVE(fputs), RESOLVE(fputc);
    RESOLVE(putc), RESOLVE(puts), RESOLVE(putchar), RESOLVE(vfprintf), RESOLVE(vprintf);
    RESOLVE(write), RESOLVE(writev), RESOLVE(read), RESOLVE(open), RESOLVE(open64), RESOLVE(openat);
    RESOLVE(creat), RESOLVE(close);
}

// The pattern of all the wrappers: count under the function's own name, then pass the arguments
// and the result through unchanged.
FILE* fopen(const char* path, const char* mode) {
    CountIo("fopen");
    return RESOLVE(fopen)(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
    CountIo("fopen64");
    return RESOLVE(fopen64)(path, mode);
}
FILE* freopen(const char* path, const char* mode, FILE* stream) {
    CountIo("freopen");
    return RESOLVE(freopen)(path, mode, stream);
}
FILE* fdopen(int fd, const char* mode) {
    CountIo("fdopen");
    return RESOLVE(fdopen)(fd, mode);
}
int fclose(FILE* stream) {
    CountIo("fclose");
    return RESOLVE(fclose)(stream);
}
int fflush(FILE* stream) {
    CountIo("fflush");
    return RESOLVE(fflush)(stream);
}
char* fgets(char* line, int size, FILE* stream) {
    CountIo("fgets");
    return RESOLVE(fgets)(line, size, stream);
}
size_t fread(void* data, size_t size, size_t count, FILE* stream) {
    CountIo("fread");
    return RESOLVE(fread)(data, size, count, stream);
}
size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
    CountIo("fwrite");
    return RESOLVE(fwrite)(data, size, count, stream);
}
int fputs(const char* text, FILE* stream) {
    CountIo("fputs");
    return RESOLVE(fputs)(text, stream);
}
int fputc(int c, FILE* stream) {
    CountIo("fputc");
    return RESOLVE(fputc)(c, stream);
}
int putc(int c, FILE* stream) {
    CountIo("putc");
    return RESOLVE(putc)(c, stream);
}
int puts(const char* text) {
    CountIo("puts");
    return RESOLVE(puts)(text);
}
int putchar(int c) {
    CountIo("putchar");
    return RESOLVE(putchar)(c);
}
int vfprintf(FILE* stream, const char* format, va_list arguments) {
    CountIo("vfprintf");
    return RESOLVE(vfprintf)(stream, format, arguments);
}
int vprintf(const char* format, va_list arguments) {
    CountIo("vprintf");
    return RESOLVE(vprintf)(format, arguments);
}
int fprintf(FILE* stream, const char* format, ...) {
    CountIo("fprintf");
    va_list arguments;
    va_start(arguments, format);
    // A variadic call cannot be forwarded as it is, so the arguments go on as a va_list. Calling
    // the real vfprintf, not the wrapper above, keeps this at one count, under "fprintf".
    int result = RESOLVE(vfprintf)(stream, format, arguments);
    va_end(arguments);
    return result;
}
int printf(const char* format, ...) {
    CountIo("printf");
    va_list arguments;
    va_start(arguments, format);
    // As in fprintf, the real vprintf is called directly, so the print is counted once.
    int result = RESOLVE(vprintf)(format, arguments);
    va_end(arguments);
    return result;
}
ssize_t write(int fd, const void* data, size_t size) {
    CountIo("write");
    return RESOLVE(write)(fd, data, size);
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
    CountIo("writev");
    return RESOLVE(writev)(fd, parts, count);
}
ssize_t read(int fd, void* data, size_t size) {
    CountIo("read");
    return RESOLVE(read)(fd, data, size);
}

// Tells whether the caller passed a mode; reading one that was not passed would be undefined.
static int TakesMode(int flags) {
#ifdef O_TMPFILE
    // O_TMPFILE is several bits, among them O_DIRECTORY, so all of them must match. A plain
    // non-zero test would take opening a directory for a call with a mode.
    if ((flags & O_TMPFILE) == O_TMPFILE) return 1;
#endif
    return (flags & O_CREAT) != 0;
}

// Declares `mode` in the function that uses it and expects a parameter called flags there. `last`
// must be the final named parameter, as va_start requires. The mode is read as int and stays 0
// when none was passed.
#define MODE_ARGUMENT(last)                   \
    mode_t mode = 0;                          \
    if (TakesMode(flags)) {                   \
        va_list arguments;                    \
        va_start(arguments, last);            \
        mode = (mode_t)va_arg(arguments, int); \
        va_end(arguments);                    \
    }

int open(const char* path, int flags, ...) {
    CountIo("open");
    MODE_ARGUMENT(flags);
    // The mode is always handed on; without a creating flag it is 0 and the real function ignores
    // it.
    return RESOLVE(open)(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    CountIo("open64");
    MODE_ARGUMENT(flags);
    return RESOLVE(open64)(path, flags, mode);
}
int openat(int directory, const char* path, int flags, ...) {
    CountIo("openat");
    MODE_ARGUMENT(flags);
    return RESOLVE(openat)(directory, path, flags, mode);
}
int creat(const char* path, mode_t mode) {
    CountIo("creat");
    return RESOLVE(creat)(path, mode);
}
int close(int fd) {
    CountIo("close");
    return RESOLVE(close)(fd);
}

int CountsIo(void) { return 1; }

#else // DIALGLYPHS_SANITIZED: the sanitizer's allocator runs these hooks; I/O is not counted.

#include <sanitizer/allocator_interface.h>

// Stays 0 if the sanitizer refuses the hooks, and CountsAllocations then reports that allocations
// are not counted.
static int hooksInstalled = 0;

// The sanitizer does not say which function was called, so the first allocation gets a general
// name instead of "malloc" or "calloc".
static void AllocationHook(const volatile void* block, size_t size) {
    (void)block;
    (void)size;
    CountAllocation("an allocation");
}

static void FreeHook(const volatile void* block) {
    (void)block;
    CountFree();
}

__attribute__((constructor)) static void InstallHooks(void) {
    // A non-zero result means that the pair was accepted. Running as a constructor puts the hooks
    // in place before main.
    hooksInstalled = __sanitizer_install_malloc_and_free_hooks(AllocationHook, FreeHook) != 0;
}

int CountsAllocations(void) { return hooksInstalled; }
// No I/O function is wrapped in this build, so a zero I/O count proves nothing here.
int CountsIo(void) { return 0; }

#endif
