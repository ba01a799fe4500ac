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
/// The same, made on the calling thread only: a frame path's own allocations, without a
/// worker's (the store's checkpoints) that happen to run meanwhile.
unsigned long long ThreadAllocationCount();

/// Whether C allocations (SQLite, stb, libc) are counted: with glibc and no sanitizer.
bool CountsMalloc();

/// With KWIMBO_BENCH_TRACE_ALLOCS=N in the environment, prints where each of the next N counted
/// allocations comes from (one "file+offset" per frame, for addr2line -f -C -e file offset) to
/// standard error. Call when warm-up ends: it shows what a measured loop allocates. Without the
/// variable it does nothing.
void TraceAllocationsFromHere();

/// Where malloc is not counted, routes Bullet's allocator through the same counter (replacing
/// the engine's recycler: the figure then counts every Bullet block). Call once in main, before
/// any Bullet object exists (blocks allocated before would be freed by the wrong function).
/// Where malloc is counted it does nothing: the engine's recycler takes its blocks from malloc.
void CountBulletAllocations();

} // namespace benchsupport
