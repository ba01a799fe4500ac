#include "bench/support/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<unsigned long long> g_allocations{0};

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// Aligned blocks come from posix_memalign, which free() releases.
void* CountedAlignedAlloc(size_t size, int alignment) {
    Count();
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<size_t>(alignment < 16 ? 16 : alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}
void CountedAlignedFree(void* p) {
    std::free(p);
}
void* CountedAlloc(size_t size) {
    Count();
    return std::malloc(size ? size : 1);
}

} // namespace

namespace benchsupport {

unsigned long long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void CountBulletAllocations() {
    btAlignedAllocSetCustom(&CountedAlloc, &std::free);
    btAlignedAllocSetCustomAligned(&CountedAlignedAlloc, &CountedAlignedFree);
}

} // namespace benchsupport

// GCC does not see that these replace the global pair and warns of malloc/free against new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    Count();
    void* p = nullptr;
    const size_t a = std::max(static_cast<size_t>(align), sizeof(void*));
    if (posix_memalign(&p, a, size ? size : 1) != 0) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
