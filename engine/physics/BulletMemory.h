#pragma once
/// Bullet's heap memory, held by the physics module so that steps after warm-up reach no
/// system heap: a body taken out of the world and put back (a creature respawning, turning
/// kinematic and dynamic again) frees and allocates its broad-phase proxy and tree nodes, and
/// the solver's work arrays grow to each new most of contacts. A BlockRecycler, installed as
/// Bullet's allocator before main runs (Bullet's allocator must not change once a block
/// exists), hands such blocks back. Internal to the physics module.
#include "engine/core/BlockRecycler.h"

namespace engine::physics_detail {

/// The recycler Bullet allocates from in this process.
const BlockRecycler& BulletRecycler();

} // namespace engine::physics_detail
