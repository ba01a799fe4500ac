#pragma once
/// SQLite's heap memory, held by the storage module so that a save after warm-up allocates
/// nothing from the system heap.
///
/// Every run of a prepared statement opens its cursors and builds its records in fresh blocks
/// and frees them when it is reset; with the system allocator each save reaches the heap
/// several times. A BlockRecycler installed as SQLite's allocator hands those blocks back.
/// Internal to the engine's SQLite users.
#include "engine/core/BlockRecycler.h"

namespace engine::detail {

/// Makes a process-wide BlockRecycler SQLite's allocator. Call before opening any connection:
/// it only takes effect before SQLite's first use in the process. True once installed; false
/// if SQLite had already started (it then keeps the system allocator, and says so in the log).
bool UseSqliteRecycler();
/// The recycler SQLite uses once UseSqliteRecycler succeeded; null before.
const engine::BlockRecycler* SqliteRecycler();

} // namespace engine::detail
