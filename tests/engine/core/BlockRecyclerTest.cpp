#include "engine/core/BlockRecycler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using engine::BlockRecycler;

namespace {

// Every size a library may ask to be recycled: a block's usable size covers the request, wastes at
// most a quarter of it (or 15 bytes below 64), and is a fixed point, because SQLite asks for
// RoundUp(n) and later compares sizes against it.
TEST(BlockRecycler, RoundUpCoversEverySizeTightlyAndIsStable) {
    for (std::size_t n = 1; n <= BlockRecycler::kLargestRecycled + 2; ++n) {
        const std::size_t r = BlockRecycler::RoundUp(n);
        ASSERT_GE(r, n) << n;
        ASSERT_LE(r, n <= 64 ? n + 15 : n + n / 4) << n;
        ASSERT_EQ(BlockRecycler::RoundUp(r), r) << n;
        if (n > BlockRecycler::kLargestRecycled) {
            ASSERT_EQ(r, n) << "large blocks are not rounded";
        }
    }
}

TEST(BlockRecycler, FreedBlocksComeBackWithoutTheSystemHeap) {
    BlockRecycler recycler;
    // The sizes a save's statement run asks for: cursors, record buffers, a page.
    const std::vector<std::size_t> sizes = {440, 432, 48, 40, 48, 4360, 1, 64, 65, 65536};
    std::vector<void*> first;
    for (std::size_t n : sizes) {
        void* p = recycler.Allocate(n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
        EXPECT_EQ(BlockRecycler::SizeOf(p), BlockRecycler::RoundUp(n));
        std::memset(p, 0xab, BlockRecycler::SizeOf(p)); // every usable byte is writable
        first.push_back(p);
    }
    EXPECT_EQ(recycler.SystemAllocations(), sizes.size());
    for (void* p : first)
        recycler.Free(p);
    EXPECT_GT(recycler.HeldBytes(), 0u);

    for (int round = 0; round < 3; ++round) {
        std::vector<void*> again;
        for (std::size_t n : sizes)
            again.push_back(recycler.Allocate(n));
        for (void* p : again)
            recycler.Free(p);
    }
    EXPECT_EQ(recycler.SystemAllocations(), sizes.size()) << "a warm recycler reached the system heap";

    // Above the largest class every request is the system's, and nothing is held for it.
    const std::size_t held = recycler.HeldBytes();
    void* large = recycler.Allocate(BlockRecycler::kLargestRecycled + 1);
    recycler.Free(large);
    EXPECT_EQ(recycler.SystemAllocations(), sizes.size() + 1);
    EXPECT_EQ(recycler.HeldBytes(), held);
}

TEST(BlockRecycler, ReallocateKeepsContentsAndTheBlockWhileItFits) {
    BlockRecycler recycler;
    struct Case {
        std::size_t from, to;
        bool sameBlock;
    };
    const Case cases[] = {
        {40, 48, true},         // one class
        {48, 40, true},
        {48, 200, false},       // grows past its class
        {5000, 100, false},     // shrinks to a smaller class: the big block is freed
        {1000, 100000, false},  // into a large block
        {100000, 200000, false}, // large to large
        {100000, 50, false},
    };
    for (const Case& c : cases) {
        auto* p = static_cast<unsigned char*>(recycler.Allocate(c.from));
        for (std::size_t i = 0; i < c.from; ++i)
            p[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* q = static_cast<unsigned char*>(recycler.Reallocate(p, c.to));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q == p, c.sameBlock) << c.from << " -> " << c.to;
        EXPECT_GE(BlockRecycler::SizeOf(q), c.to);
        for (std::size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << c.from << " -> " << c.to << " at " << i;
        recycler.Free(q);
    }
    void* fresh = recycler.Reallocate(nullptr, 24);
    EXPECT_GE(BlockRecycler::SizeOf(fresh), 24u);
    recycler.Free(fresh);
}

TEST(BlockRecycler, HoldsNoMoreThanItsLimit) {
    BlockRecycler recycler;
    const std::size_t n = BlockRecycler::kMostHeldBytes / BlockRecycler::kLargestRecycled + 8;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < n; ++i)
        blocks.push_back(recycler.Allocate(BlockRecycler::kLargestRecycled));
    for (void* p : blocks)
        recycler.Free(p);
    EXPECT_EQ(recycler.HeldBytes(), BlockRecycler::kMostHeldBytes);
}

// SQLite's checkpoint worker and the planners allocate beside the frame thread: each thread's blocks must
// stay its own (a torn free list hands one block to both, and the pattern check sees it).
TEST(BlockRecycler, TwoThreadsNeverShareABlock) {
    BlockRecycler recycler;
    auto work = [&](unsigned char mark, bool& ok) {
        std::vector<unsigned char*> mine;
        for (int i = 0; i < 20000 && ok; ++i) {
            const std::size_t n = 16 + static_cast<std::size_t>((i * 37) % 700);
            auto* p = static_cast<unsigned char*>(recycler.Allocate(n));
            std::memset(p, mark, n);
            mine.push_back(p);
            if (mine.size() == 16) {
                for (unsigned char* b : mine) {
                    for (std::size_t k = 0; k < 16; ++k)
                        ok = ok && b[k] == mark;
                    recycler.Free(b);
                }
                mine.clear();
            }
        }
        for (unsigned char* b : mine)
            recycler.Free(b);
    };
    bool okA = true, okB = true;
    std::thread a(work, 0x11, std::ref(okA)), b(work, 0x22, std::ref(okB));
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

} // namespace
