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
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace detail

} // namespace testsupport
