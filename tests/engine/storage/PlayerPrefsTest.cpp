/*
 * Checks that the static PlayerPrefs calls act on whichever store is bound, and what they do when
 * none is. The binding is shared by the whole program, so each test sets it before its first
 * PlayerPrefs call.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/TempDir.h"

#include <gtest/gtest.h>

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

TEST(PlayerPrefs, ActsOnTheBoundStoreUntilThatStoreIsDestroyed) {
    storage_test::TempDir dir;
    const std::string path = dir.File("prefs.sqlite3");
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    store->SetInt("FTUE_STEP", 2);
    PlayerPrefs::Bind(store.get());

    PlayerPrefs::SetFloat("SOUND_ACTIVE", 1.0f);
    PlayerPrefs::SetString("PLAYER_DATA", "{}");
    PlayerPrefs::SetInt("doomed", 1);
    PlayerPrefs::DeleteKey("doomed");
    EXPECT_EQ(PlayerPrefs::GetInt("FTUE_STEP"), 2);
    // The key holds an int, so reading it as a float must give the fallback, just as on the store
    // itself.
    EXPECT_EQ(PlayerPrefs::GetFloat("FTUE_STEP", 0.5f), 0.5f);
    EXPECT_EQ(store->GetFloat("SOUND_ACTIVE"), 1.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));
    EXPECT_TRUE(PlayerPrefs::HasKey("PLAYER_DATA"));
    const engine::StorageResult saved = PlayerPrefs::Save();
    ASSERT_TRUE(saved) << saved.Reason();

    store.reset();
    EXPECT_EQ(PlayerPrefs::BoundStore(), nullptr); // no dangling store behind the facade
    store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("PLAYER_DATA"), "{}");
    EXPECT_EQ(store->GetFloat("SOUND_ACTIVE"), 1.0f);

    PlayerPrefs::Bind(store.get());
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(store->Count(), 0u);
    PlayerPrefs::Bind(nullptr);
}

TEST(PlayerPrefs, CallsWithNoStoreBoundLogOneErrorAndUseATemporaryStore) {
    // Clears any binding left by an earlier test, so the result does not depend on the order of
    // the tests.
    PlayerPrefs::Bind(nullptr);
    LogCapture log;
    PlayerPrefs::SetInt("FTUE_STEP", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUE_STEP"), 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    // Three calls went through without a store, yet the error may appear only once.
    EXPECT_EQ(log.Count("no store bound"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no store bound"));
}

} // namespace
