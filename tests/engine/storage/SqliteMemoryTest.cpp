/*
 * Saves a store over and over and checks that the recycler's count of system allocations stays
 * where the warm-up left it. The file is then opened again to show that those saves really wrote
 * their values.
 */
#include "engine/storage/SqliteMemory.h"

#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The store's saves after warm-up take nothing from the system heap: SQLite's cursors and
// records of each statement run are recycled blocks.
TEST(SqliteRecycler, WarmStoreSavesReachNoSystemHeap) {
    storage_test::TempDir dir;
    auto store = engine::KeyValueStore::Open(dir.File("prefs.sqlite3"));
    ASSERT_NE(store, nullptr);
    const engine::BlockRecycler* recycler = engine::detail::SqliteRecycler();
    ASSERT_NE(recycler, nullptr) << "the store did not install the recycler";
    const std::string text(700, 'q');
    // The number, the text's last digit and the volume differ from one save to the next, so no
    // save is without changes.
    auto save = [&](int i) {
        store->SetInt("Analytics_Events_To_Track.sent", i);
        store->SetString("note", text + std::to_string(i % 10));
        store->SetFloat("volume", static_cast<float>(i) * 0.5f);
        return store->Save();
    };
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(save(i));
    const std::size_t warm = recycler->SystemAllocations();
    for (int i = 5; i < 105; ++i)
        ASSERT_TRUE(save(i));
    EXPECT_EQ(recycler->SystemAllocations(), warm);
    // Closed first, so that the values below come from the file.
    store.reset();
    auto reopened = engine::KeyValueStore::Open(dir.File("prefs.sqlite3"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("Analytics_Events_To_Track.sent"), 104);
    // The last save had i = 104, and 104 % 10 is 4.
    EXPECT_EQ(reopened->GetString("note"), text + "4");
}

} // namespace
