/*
 * Hands out memory blocks from per-size free lists, so a freed block can serve a later request of
 * its size class without going back to malloc. Allocate rounds a request up to its class and pops
 * that class's list, falling back to malloc; Free reads the size from the header in front of the
 * block and pushes it back, or releases it when it is too large or the held total is at its cap.
 * One mutex guards the lists and both counters, while malloc and free run outside it.
 */
#include "engine/core/BlockRecycler.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

// Under AddressSanitizer a held block is poisoned, so a use after SQLite freed it is still
// reported although the memory never went back to the heap.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KWIMBO_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KWIMBO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KWIMBO_POISON(p, n) ((void)(p), (void)(n))
#define KWIMBO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

// Sits before every block: 16 bytes, so blocks keep malloc's 16-byte alignment.
struct alignas(16) BlockRecycler::Header {
    std::size_t size;   // usable bytes: the class's size, or the request for a large block
    Header* next;       // the next held block of the class while this one is held
};

// Up to 64 bytes classes are 16 apart; above that each doubling is split into four. For 100 bytes,
// bits is 7, half 64, step 16 and quarter 3, giving class 6, which ClassSize turns into 112.
int BlockRecycler::ClassOf(std::size_t size) {
    if (size <= 64) return size == 0 ? 0 : static_cast<int>((size - 1) / 16);
    const int bits = static_cast<int>(std::bit_width(size - 1)); // 2^(bits-1) < size <= 2^bits
    const std::size_t half = std::size_t{1} << (bits - 1), step = half / 4;
    const int quarter = static_cast<int>((size - half + step - 1) / step); // 1..4
    return 4 + (bits - 7) * 4 + (quarter - 1);
}

// Must stay the inverse of ClassOf: a class's own size has to map back to that class, since
// Allocate and Free look up lists by rounded size.
std::size_t BlockRecycler::ClassSize(int sizeClass) {
    if (sizeClass < 4) return static_cast<std::size_t>(sizeClass + 1) * 16;
    const int bits = 7 + (sizeClass - 4) / 4;
    const std::size_t half = std::size_t{1} << (bits - 1);
    return half + static_cast<std::size_t>((sizeClass - 4) % 4 + 1) * (half / 4);
}

std::size_t BlockRecycler::RoundUp(std::size_t size) {
    return size > kLargestRecycled ? size : ClassSize(ClassOf(size));
}

std::size_t BlockRecycler::SizeOf(const void* block) {
    return (static_cast<const Header*>(block) - 1)->size;
}

// Takes no lock and frees held blocks only, so no other thread may still be using the recycler.
BlockRecycler::~BlockRecycler() {
    for (Header*& head : _free) {
        while (head) {
            Header* next = head->next;
            std::free(head);
            head = next;
        }
    }
}

void* BlockRecycler::Allocate(std::size_t size) {
    const std::size_t usable = RoundUp(size);
    if (usable <= kLargestRecycled) {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (Header* h = _free[ClassOf(usable)]) {
            _free[ClassOf(usable)] = h->next;
            _held -= h->size;
            KWIMBO_UNPOISON(h + 1, h->size);
            return h + 1;
        }
    }
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + usable));
    if (!h) return nullptr;
    h->size = usable;
    h->next = nullptr;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        ++_systemAllocations;
    }
    return h + 1;
}

void BlockRecycler::Free(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->size <= kLargestRecycled) {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (_held + h->size <= kMostHeldBytes) {
            // The header stays unpoisoned because the list link is kept there.
            KWIMBO_POISON(block, h->size);
            Header*& head = _free[ClassOf(h->size)];
            h->next = head;
            head = h;
            _held += h->size;
            return;
        }
    }
    std::free(h);
}

// Blocks of an unchanged class stay in place, so growing from 100 to 112 bytes copies nothing. If
// allocation fails, the old block remains valid and the caller's.
void* BlockRecycler::Reallocate(void* block, std::size_t size) {
    if (!block) return Allocate(size);
    const std::size_t old = SizeOf(block);
    if (RoundUp(size) == old) return block;
    void* moved = Allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(old, size));
    Free(block);
    return moved;
}

std::size_t BlockRecycler::SystemAllocations() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _systemAllocations;
}

std::size_t BlockRecycler::HeldBytes() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _held;
}

} // namespace engine
