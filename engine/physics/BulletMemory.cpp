#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

namespace engine::physics_detail {

namespace {

// Never destroyed: a world torn down during static destruction still frees its blocks here.
BlockRecycler& Recycler() {
    static BlockRecycler* recycler = new BlockRecycler;
    return *recycler;
}

void* Allocate(size_t size, int alignment) {
    // Bullet asks for 16 (its SIMD types); a larger alignment would be a new Bullet.
    if (static_cast<size_t>(alignment) > BlockRecycler::kAlignment) std::abort();
    return Recycler().Allocate(size);
}
void Free(void* block) {
    Recycler().Free(block);
}

// Before main, so no Bullet block exists yet that another allocator made.
const bool g_installed = [] {
    btAlignedAllocSetCustomAligned(&Allocate, &Free);
    return true;
}();

} // namespace

const BlockRecycler& BulletRecycler() {
    (void)g_installed;
    return Recycler();
}

} // namespace engine::physics_detail
