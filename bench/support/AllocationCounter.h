// Heap allocation counting for the benches. AllocationCounter.cpp replaces the global operator
// new and delete of every bench program (bench/support is compiled into each), so a bench must
// not define its own: it reads AllocationCount() before and after the work it measures.
#pragma once

namespace benchsupport {

/// Global operator new calls (plain, array and aligned) made by this program so far, on every
/// thread; with CountBulletAllocations() also Bullet's allocations. Compare two readings.
unsigned long long AllocationCount();

/// Routes Bullet's allocator through the same counter. Call once in main, before any Bullet
/// object exists (blocks allocated before would be freed by the wrong function).
void CountBulletAllocations();

} // namespace benchsupport
