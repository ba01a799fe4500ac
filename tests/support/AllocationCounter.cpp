/*
 * Adds one to a shared atomic counter on each allocation request, then takes the block from the C
 * heap, so free can release it.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>

namespace testsupport {
namespace {
std::atomic<unsigned long long> g_allocations{0};
} // namespace

unsigned long long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

namespace detail {
void* CountedAllocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure, so a zero size asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* CountedAllocateNoThrow(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(alignment);
    // 20 bytes at alignment 16 become 32; zero stays zero, and the next line then asks for 16.
    const std::size_t rounded = (size + a - 1) / a * a; // aligned_alloc wants a multiple
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
} // namespace detail

} // namespace testsupport
