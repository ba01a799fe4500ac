/*
 * Puts one process-wide BlockRecycler behind the C callbacks that SQLite allocates through.
 * UseSqliteRecycler registers the callbacks and, if SQLite accepts them, publishes the recycler
 * through an atomic pointer. SqliteRecycler only reads that pointer, so it creates nothing itself.
 */
#include "engine/storage/SqliteMemory.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <atomic>

namespace engine::detail {

namespace {

// Never destroyed: a connection closed during static destruction still frees its blocks here.
BlockRecycler& Recycler() {
    static BlockRecycler* recycler = new BlockRecycler;
    return *recycler;
}

std::atomic<const BlockRecycler*> g_installed{nullptr};

void* SqliteMalloc(int size) {
    return Recycler().Allocate(static_cast<std::size_t>(size));
}
void SqliteFree(void* block) {
    Recycler().Free(block);
}
void* SqliteRealloc(void* block, int size) {
    return Recycler().Reallocate(block, static_cast<std::size_t>(size));
}
int SqliteSize(void* block) {
    return static_cast<int>(BlockRecycler::SizeOf(block));
}
int SqliteRoundUp(int size) {
    return static_cast<int>(BlockRecycler::RoundUp(static_cast<std::size_t>(size)));
}
int SqliteInit(void*) {
    return SQLITE_OK;
}
void SqliteShutdown(void*) {}

} // namespace

bool UseSqliteRecycler() {
    // The initialiser of a function static runs once, even if threads race to it. A refusal is
    // kept too: later calls return false without asking SQLite again.
    static const bool installed = [] {
        // A local table is enough, as sqlite3_config copies its contents before returning.
        const sqlite3_mem_methods methods{&SqliteMalloc, &SqliteFree,     &SqliteRealloc, &SqliteSize,
                                          &SqliteRoundUp, &SqliteInit, &SqliteShutdown, nullptr};
        if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
            Log::Info("SQLite started before the store: it keeps the system allocator");
            return false;
        }
        // Published only after SQLite has accepted the callbacks.
        g_installed.store(&Recycler(), std::memory_order_release);
        return true;
    }();
    return installed;
}

const BlockRecycler* SqliteRecycler() {
    return g_installed.load(std::memory_order_acquire);
}

} // namespace engine::detail
