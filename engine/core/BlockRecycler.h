#pragma once
/// Keeps freed heap blocks by size class and hands them back on the next request of that class,
/// so a library that frees and allocates the same sizes every frame reaches the system heap
/// only while it warms up. Installed as SQLite's and Bullet's allocator (SqliteMemory,
/// BulletMemory); thread-safe (the store's checkpoint worker and the planners allocate too).
#include <cstddef>
#include <mutex>

namespace engine {

class BlockRecycler {
public:
    /// Requests above this size go straight to the system heap and back (a page-cache bulk
    /// block, a large value read at open): rare, and not worth holding.
    static constexpr std::size_t kLargestRecycled = 64 * 1024;
    /// Freed blocks held at most, in bytes; a block freed past it goes back to the system.
    static constexpr std::size_t kMostHeldBytes = 8 * 1024 * 1024;
    /// Every block's alignment, in bytes.
    static constexpr std::size_t kAlignment = 16;

    BlockRecycler() = default;
    /// Returns every held block to the system. Blocks still handed out must not be freed later.
    ~BlockRecycler();
    BlockRecycler(const BlockRecycler&) = delete;
    BlockRecycler& operator=(const BlockRecycler&) = delete;

    /// A block of at least `size` bytes (SizeOf tells how many), kAlignment-aligned; null when
    /// the system heap is exhausted.
    void* Allocate(std::size_t size);
    /// Takes back a block of this recycler; null is ignored.
    void Free(void* block);
    /// Resizes like realloc: the same block while `size` fits its class, else a new one with the
    /// contents copied and the old one freed. Null (the old block kept) when out of memory.
    void* Reallocate(void* block, std::size_t size);
    /// The usable bytes of a block of this recycler.
    static std::size_t SizeOf(const void* block);
    /// The usable bytes Allocate(size) gives.
    static std::size_t RoundUp(std::size_t size);

    /// Blocks this recycler has taken from the system heap since it was made.
    std::size_t SystemAllocations() const;
    /// Freed blocks' bytes held for reuse.
    std::size_t HeldBytes() const;

private:
    struct Header;
    static constexpr int kClasses = 44; // 16..64 by 16, then four classes per power of two
    static int ClassOf(std::size_t size);
    static std::size_t ClassSize(int sizeClass);

    mutable std::mutex _mutex;
    Header* _free[kClasses] = {};
    std::size_t _held = 0;
    std::size_t _systemAllocations = 0;
};

} // namespace engine
