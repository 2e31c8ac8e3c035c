// The operators new and delete of the test executable: counted, then the C library's allocator.
// Sanitizer builds keep their runtime's operators, whose allocations reach the counters through
// the runtime's hooks (call_counters.c).
#ifndef DIALGLYPHS_SANITIZED

#include <stddef.h>

#include <new>

#include "call_counters.h"

// The C library's allocator is called by its internal names because the executable's own malloc
// and free count too: going through them would count one new or delete twice.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* block);

namespace {

void* Allocate(size_t size) {
    CountAllocation("operator new");
    // malloc(0) may return null, which the next line would take for exhausted memory, while
    // operator new must return a non-null pointer even for size 0. So a request of 0 bytes asks
    // for 1.
    void* block = __libc_malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    CountAllocation("operator new");
    // The C library's free accepts memalign blocks as well as malloc ones, so Release can serve
    // the aligned and the plain operators alike.
    void* block = __libc_memalign((size_t)alignment, size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void Release(void* block) {
    // Counted before the block is looked at, so a null pointer that reaches an operator delete
    // counts as a free.
    CountFree();
    __libc_free(block);
}

} // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
// Does not go through Allocate, whose bad_alloc would end the process on leaving a noexcept
// function; a failed request returns null, yet is still counted.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    CountAllocation("operator new");
    return __libc_malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    CountAllocation("operator new");
    return __libc_malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Release(block); }

#endif
