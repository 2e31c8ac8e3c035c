// Counters of the calls that a piece of code makes into the C library's allocator and its I/O,
// for the tests that show a frame, a touch event and a station-button question make none.
//
// Outside sanitizer builds the test executable itself defines malloc, calloc, realloc, free
// (and their aligned and array relatives), the operators new and delete, and the stdio and
// POSIX I/O entry points; the dynamic linker binds every library of the process to them, the
// plug-in included. Each one counts while counting is on and forwards to the C library. A
// sanitizer's runtime defines the allocator itself, so there the allocations are counted through
// its malloc and free hooks, and I/O is not counted.
//
// Counting is meant to be switched on only around calls into the plug-in: the test framework
// allocates and prints on its own.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

struct CallCounts {
    long allocations;      // malloc, calloc, realloc, aligned allocations, operator new
    long frees;            // free, operator delete
    long io;               // calls of the counted I/O functions
    const char* firstIo;   // name of the first of them, or null
    const char* firstAllocation; // "malloc", "operator new", ... or null
};

void StartCounting(void);               // zeroes the counts and starts counting
struct CallCounts StopCounting(void);   // stops and returns the counts

int CountsAllocations(void); // 1 when allocations are counted in this build
int CountsIo(void);          // 1 when I/O is counted in this build

// The I/O functions counted, null-terminated.
extern const char* const kCountedIoFunctions[];

// Called by the operators new and delete (call_counters_new.cpp).
void CountAllocation(const char* what);
void CountFree(void);

#ifdef __cplusplus
}
#endif
