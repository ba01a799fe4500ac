// Heap allocation counting for the tests that prove a frame path allocates nothing.
//
// The replacement operators are written out by KWIMBO_TEST_COUNT_ALLOCATIONS(), said once at
// namespace scope in one file of a test program, not defined in this library: a static
// library's member that defines operator new is linked into every program that calls new, so
// every test program would lose the sanitizer's own new/delete checks, and a program with its
// own replacement would clash with it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace testsupport {

/// Global operator new and new[] calls made by this program so far, on every thread. Counts
/// only in a program that says KWIMBO_TEST_COUNT_ALLOCATIONS(); compare two readings.
unsigned long long AllocationCount();

namespace detail {
/// Counts one allocation and returns a block of `size` bytes from malloc (free releases it);
/// throws std::bad_alloc when there is none.
void* CountedAllocate(std::size_t size);
/// As CountedAllocate, but null instead of throwing.
void* CountedAllocateNoThrow(std::size_t size) noexcept;
/// As CountedAllocate, aligned to `alignment` (free releases it).
void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment);
} // namespace detail

} // namespace testsupport

// GCC does not see that these replace the global pair and warns of malloc/free against new.
// clang-format off
#define KWIMBO_TEST_COUNT_ALLOCATIONS()                                                               \
    _Pragma("GCC diagnostic push")                                                                    \
    _Pragma("GCC diagnostic ignored \"-Wmismatched-new-delete\"")                                     \
    void* operator new(std::size_t size) { return ::testsupport::detail::CountedAllocate(size); }     \
    void* operator new[](std::size_t size) { return ::testsupport::detail::CountedAllocate(size); }   \
    void operator delete(void* p) noexcept { std::free(p); }                                          \
    void operator delete[](void* p) noexcept { std::free(p); }                                        \
    void operator delete(void* p, std::size_t) noexcept { std::free(p); }                             \
    void operator delete[](void* p, std::size_t) noexcept { std::free(p); }                           \
    /* The no-throw and aligned forms too: a form left to the sanitizer's allocator would be */     \
    /* released by the free above and reported as a mismatch. */                                    \
    void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                            \
        return ::testsupport::detail::CountedAllocateNoThrow(size);                                   \
    }                                                                                                 \
    void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {                          \
        return ::testsupport::detail::CountedAllocateNoThrow(size);                                   \
    }                                                                                                 \
    void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }                   \
    void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }                 \
    void* operator new(std::size_t size, std::align_val_t a) {                                        \
        return ::testsupport::detail::CountedAllocateAligned(size, a);                                \
    }                                                                                                 \
    void* operator new[](std::size_t size, std::align_val_t a) {                                      \
        return ::testsupport::detail::CountedAllocateAligned(size, a);                                \
    }                                                                                                 \
    void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }                        \
    void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }                      \
    void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }           \
    void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }         \
    _Pragma("GCC diagnostic pop")                                                                     \
    static_assert(true, "KWIMBO_TEST_COUNT_ALLOCATIONS() ends with a semicolon")
// clang-format on
