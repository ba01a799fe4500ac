#include "bench/support/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// With glibc the C allocator itself is replaced: every malloc of the program and of the shared
// libraries it loads (SQLite, stb, libc's own) is counted, and operator new and Bullet, which
// allocate through malloc, are counted there once. The replacements forward to glibc's own
// allocator, so blocks from either side may be freed by the other. Sanitizers replace malloc
// themselves; there, and without glibc, only operator new and Bullet are counted.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer) && !__has_feature(memory_sanitizer)
#define KWIMBO_BENCH_COUNT_MALLOC 1
#endif
#else
#define KWIMBO_BENCH_COUNT_MALLOC 1
#endif
#endif

namespace {

std::atomic<unsigned long long> g_allocations{0};
std::atomic<int> g_traceLeft{0};
thread_local unsigned long long t_allocations = 0;
thread_local bool t_tracing = false; // the trace's own allocations (the unwinder's first load)

void WriteText(const char* text) {
    (void)!write(STDERR_FILENO, text, std::strlen(text));
}

// Frames as "file+offset": position-independent code needs the offset, not the address.
void TraceOne() {
    t_tracing = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    WriteText("== allocation after warm-up\n");
    for (int i = 2; i < n; ++i) {
        Dl_info info{};
        char line[512];
        if (dladdr(frames[i], &info) && info.dli_fname) {
            std::snprintf(line, sizeof line, "  %s+0x%lx %s\n", info.dli_fname,
                          static_cast<unsigned long>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase)),
                          info.dli_sname ? info.dli_sname : "");
        } else {
            std::snprintf(line, sizeof line, "  %p\n", frames[i]);
        }
        WriteText(line);
    }
    t_tracing = false;
}

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (g_traceLeft.load(std::memory_order_relaxed) > 0 && !t_tracing &&
        g_traceLeft.fetch_sub(1, std::memory_order_relaxed) > 0)
        TraceOne();
}

#ifdef KWIMBO_BENCH_COUNT_MALLOC
constexpr bool kCountsMalloc = true;
void CountNew() {}
#else
constexpr bool kCountsMalloc = false;
void CountNew() {
    Count();
}
#endif

// Aligned blocks come from posix_memalign, which free() releases.
void* CountedAlignedAlloc(size_t size, int alignment) {
    CountNew();
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<size_t>(alignment < 16 ? 16 : alignment), size ? size : 1) != 0)
        return nullptr;
    return p;
}
void CountedAlignedFree(void* p) {
    std::free(p);
}
void* CountedAlloc(size_t size) {
    CountNew();
    return std::malloc(size ? size : 1);
}

} // namespace

#ifdef KWIMBO_BENCH_COUNT_MALLOC
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    if (size) Count(); // a resize may move the block: heap work all the same
    return __libc_realloc(p, size);
}
void free(void* p) {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) {
    Count();
    return __libc_valloc(size);
}
void* pvalloc(size_t size) {
    Count();
    return __libc_pvalloc(size);
}
} // extern "C"
#endif

namespace benchsupport {

unsigned long long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

unsigned long long ThreadAllocationCount() {
    return t_allocations;
}

bool CountsMalloc() {
    return kCountsMalloc;
}

void TraceAllocationsFromHere() {
    const char* n = std::getenv("KWIMBO_BENCH_TRACE_ALLOCS");
    if (!n) return;
    void* warm[1];
    (void)backtrace(warm, 1); // loads the unwinder now, not inside the first traced allocation
    g_traceLeft.store(std::atoi(n), std::memory_order_relaxed);
}

void CountBulletAllocations() {
    if (kCountsMalloc) return;
    btAlignedAllocSetCustom(&CountedAlloc, &std::free);
    btAlignedAllocSetCustomAligned(&CountedAlignedAlloc, &CountedAlignedFree);
}

} // namespace benchsupport

// GCC does not see that these replace the global pair and warns of malloc/free against new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    CountNew();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    CountNew();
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
