// Heap allocation counting for the benches. AllocationCounter.cpp replaces the global operator
// new and delete of every bench program (bench/support is compiled into each) and, with glibc,
// malloc and its family, so a bench must not define its own: it reads AllocationCount()
// before and after the work it measures.
#pragma once

namespace benchsupport {

/// Heap allocations made by this program so far, on every thread: every malloc, calloc,
/// realloc and aligned allocation of the program and its libraries where CountsMalloc(), else
/// operator new calls (plain, array and aligned) and, with CountBulletAllocations(), Bullet's.
/// Compare two readings.
unsigned long long AllocationCount();

/// Whether C allocations (SQLite, stb, libc) are counted: with glibc and no sanitizer.
bool CountsMalloc();

/// Routes Bullet's allocator through the same counter. Call once in main, before any Bullet
/// object exists (blocks allocated before would be freed by the wrong function).
void CountBulletAllocations();

} // namespace benchsupport
