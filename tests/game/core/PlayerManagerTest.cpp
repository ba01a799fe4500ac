/*
 * Checks how the player profile is loaded, repaired and saved, using a real PlayerManager on a
 * real store. A change marks the profile as unsaved, the frame beat counts half a second of game
 * time, and then a single write puts the whole record in the store and on disk; pausing or
 * quitting writes at once. A record that cannot be read in full is copied to another key before
 * the rebuilt profile is saved. The registered instance, the hub and the recorded coin changes are
 * static, so the fixture clears and unsubscribes around each test.
 */
#include "game/core/PlayerManager.h"

#include "engine/app/Harness.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/RawDb.h"
#include "game/core/EventsManager.h"
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

namespace {

using Pobbin::Game::GameManager;
using Pobbin::Game::PlayerManager;

// Compared as exact text, so the order of the fields and the absence of spaces are part of what is
// tested.
constexpr const char* kNewProfile =
    R"({"_level":1,"_coins":100,"_gems":100,"_lifes":100,"tutorialCompleted":false})";

/// The profile behind the frame beat, with the coin events and the record's writes recorded.
class PlayerManagerTest : public ::testing::Test {
protected:
    // Subscribes before the profile exists, because creating it already raises the first coin
    // event.
    void SetUp() override {
        deltas.clear();
        EventsManager::OnGoldUpdated.Subscribe(&PlayerManagerTest::RecordGold);
    }
    void TearDown() override { EventsManager::OnGoldUpdated.Unsubscribe(&PlayerManagerTest::RecordGold); }
    static void RecordGold(int delta) { deltas.push_back(delta); }
    // Static because the hub calls a plain function, which has no fixture object to write to.
    static inline std::vector<int> deltas;

    PlayerManager& Create() {
        // The GameManager raises the update event that the autosave counts on; without it a
        // pending save would never come due.
        h.world().CreateObject("GameManager").AddComponent<GameManager>();
        return h.world().CreateObject("PlayerManager").AddComponent<PlayerManager>();
    }
    std::string Stored() { return engine::PlayerPrefs::GetString("PLAYER_DATA"); }
    /// Reads the store as a restarted game would.
    std::string StoredOnDisk() {
        // Opens the file a second time, so a value that is held only in memory by the running
        // store does not show up here.
        auto store = engine::KeyValueStore::Open(h.dataDir() + "/prefs.sqlite3");
        return store->GetString("PLAYER_DATA");
    }

    engine::Harness h;
};

TEST_F(PlayerManagerTest, AFirstStartCreatesTheDefaultProfileAndSavesItAfterHalfASecond) {
    PlayerManager& p = Create();
    EXPECT_EQ(PlayerManager::instance, &p);
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.Coins(), 100);
    EXPECT_EQ(p.Gems(), 100);
    EXPECT_EQ(p.Lifes(), 100);
    EXPECT_FALSE(p.tutorialCompleted);
    // The default balance is set as a change from 0 to 100, which raises one event of 100.
    EXPECT_EQ(deltas, (std::vector<int>{100}));
    EXPECT_TRUE(p.hasToSave);

    h.StepSeconds(0.45f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PLAYER_DATA")) << "not before half a second";
    h.StepSeconds(0.1f);
    EXPECT_FALSE(p.hasToSave);
    EXPECT_EQ(Stored(), kNewProfile);
    EXPECT_EQ(StoredOnDisk(), kNewProfile) << "the save reaches the disk";
}

TEST_F(PlayerManagerTest, ChangesWhileASaveIsPendingJoinOneWriteWithTheFinalValues) {
    PlayerManager& p = Create();
    // Lets the first save finish, so the next change starts a new half second. Counted from there,
    // 130 is set at 0 s, 160 at 0.2 s, nothing is written by 0.45 s and the write is there by 0.55
    // s. A wait restarted by the second change would last until 0.7 s.
    h.StepSeconds(1.0f);
    p.SetCoins(130);
    h.StepSeconds(0.2f);
    p.SetCoins(160);
    h.StepSeconds(0.25f);
    EXPECT_EQ(Stored(), kNewProfile) << "the half second counts from the first change";
    h.StepSeconds(0.1f);
    EXPECT_NE(Stored().find("\"_coins\":160"), std::string::npos) << Stored();
    EXPECT_EQ(deltas, (std::vector<int>{100, 30, 30}));

    p.SetCoins(160);
    EXPECT_EQ(deltas.back(), 0) << "the same balance still raises the event";
    EXPECT_TRUE(p.hasToSave);
}

TEST_F(PlayerManagerTest, AStoredRecordOverwritesOnlyTheFieldsItHolds) {
    // The record is valid, so an unknown field is ignored and nothing is repaired. The level stays
    // 0 instead of the default 1, as defaults are for a new or damaged profile, and loading raises
    // no coin event.
    engine::PlayerPrefs::SetString("PLAYER_DATA", R"({"_coins":250,"somethingElse":3})");
    PlayerManager& p = Create();
    EXPECT_EQ(p.Coins(), 250);
    EXPECT_EQ(p.Level(), 0) << "fields absent from the record keep their values";
    EXPECT_FALSE(p.hasToSave);
    EXPECT_TRUE(deltas.empty());
}

TEST_F(PlayerManagerTest, ADamagedRecordIsKeptAsideAndTheProfileRebuiltFromWhatStillReads) {
    struct Case {
        const char* name;
        std::string stored;
        int level, coins, gems, lifes;
        bool tutorial;
    };
    // A rebuilt profile takes each field that still reads and the default for the rest. In the
    // first row the 7 touches the cut, so gems become 100. In the second the cut follows the
    // complete word true, which is taken. A wrong type or an overflow costs only its own field.
    const Case cases[] = {
        // The number at the cut may itself be cut short ("9000" of "90000"), so it is not taken.
        {"truncated", R"({"_level":4,"_coins":9000,"_gems":7)", 4, 9000, 100, 100, false},
        {"truncated after the flag", R"({"_level":2,"_coins":165,"_gems":3,"_lifes":8,"tutorialCompleted":true)", 2,
         165, 3, 8, true},
        {"a field of the wrong type", R"({"_coins":"lots","_level":3})", 3, 100, 100, 100, false},
        {"a number too large for the field", R"({"_coins":99999999999,"_lifes":5})", 1, 100, 100, 5, false},
        {"nothing readable", "[1,2", 1, 100, 100, 100, false},
    };
    // One manager serves all the rows, so each load must also reset what the row before left: the
    // third expects 100 coins although the second ended with 165.
    PlayerManager& p = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the copy kept for the previous row; otherwise the next damaged text would
        // go to a numbered key.
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString("PLAYER_DATA", c.stored);
        // Cleared so that the flag checked below can only come from this load.
        p.hasToSave = false;
        p.LoadUser();
        EXPECT_EQ(p.Level(), c.level);
        EXPECT_EQ(p.Coins(), c.coins);
        EXPECT_EQ(p.Gems(), c.gems);
        EXPECT_EQ(p.Lifes(), c.lifes);
        EXPECT_EQ(p.tutorialCompleted, c.tutorial);
        EXPECT_TRUE(p.hasToSave) << "the rebuilt profile is saved";
        EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYER_DATA_UNREADABLE"), c.stored);
    }
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "PLAYER_DATA_UNREADABLE"));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "read _level, _coins"));
}

TEST_F(PlayerManagerTest, TheDamagedTextSurvivesTheSaveOfTheRebuiltProfile) {
    const std::string broken = R"({"_level":4,"_coins":9000,"_gems":)";
    engine::PlayerPrefs::SetString("PLAYER_DATA", broken);
    PlayerManager& p = Create();
    EXPECT_EQ(p.Coins(), 9000);
    h.StepSeconds(0.6f);
    EXPECT_EQ(StoredOnDisk(), R"({"_level":4,"_coins":9000,"_gems":100,"_lifes":100,"tutorialCompleted":false})");
    auto store = engine::KeyValueStore::Open(h.dataDir() + "/prefs.sqlite3");
    EXPECT_EQ(store->GetString("PLAYER_DATA_UNREADABLE"), broken);

    // A later unreadable record does not replace the first one kept.
    engine::PlayerPrefs::SetString("PLAYER_DATA", "[1,2");
    // The first key is taken by a different text, so this one goes to the key ending in _2. The
    // load after it finds its text already kept and adds no third key.
    p.LoadUser();
    EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYER_DATA_UNREADABLE"), broken);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYER_DATA_UNREADABLE_2"), "[1,2");
    p.LoadUser();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PLAYER_DATA_UNREADABLE_3")) << "the same text is kept once";
}

TEST_F(PlayerManagerTest, ARecordStoredAsAnotherKindIsKeptAsideNotSavedOver) {
    PlayerManager& p = Create();
    { // Stored as a number: the store reads it, the profile cannot.
        engine::PlayerPrefs::SetInt("PLAYER_DATA", 165);
        p.LoadUser();
        EXPECT_EQ(p.Coins(), 100);
        EXPECT_EQ(engine::PlayerPrefs::GetString("PLAYER_DATA_UNREADABLE"), "165");
    }
    { // A row whose value does not fit its claimed kind: the store keeps it in its own table,
      // and what it says still counts for the profile.
        engine::PlayerPrefs::DeleteAll();
        // Puts the emptied store on disk before the row is inserted from outside.
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        h.ReopenStore();
        // A second connection is needed because the row claims to be an int while holding text, a
        // mismatch that a typed setter would not write.
        storage_test::RawDb raw(h.dataDir() + "/prefs.sqlite3");
        raw.Exec(R"(INSERT INTO prefs VALUES('PLAYER_DATA', 'int',
                    '{"_level":3,"_coins":165,"_gems":1,"_lifes":2,"tutorialCompleted":true}'))");
        // The rows are checked when the store opens, so only a reopened store notices the new one
        // and moves it aside.
        h.ReopenStore();
        EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "kept in the table prefs_unreadable"));
        p.LoadUser();
        EXPECT_EQ(p.Coins(), 165);
        EXPECT_TRUE(p.tutorialCompleted);
        // Saves at once without waiting for the half second. The new record goes to the normal
        // table, and the row set aside must still be there afterwards.
        p.OnApplicationQuit();
        EXPECT_EQ(raw.Rows("SELECT value FROM prefs_unreadable WHERE key = 'PLAYER_DATA'").size(), 1u);
        EXPECT_NE(StoredOnDisk().find("\"_coins\":165"), std::string::npos) << StoredOnDisk();
    }
}

TEST_F(PlayerManagerTest, APendingSaveWaitsWhileGameTimeIsStopped) {
    PlayerManager& p = Create();
    h.StepSeconds(1.0f);
    // With the scale at 0, two seconds of steps add nothing to the wait. The scale is static, so
    // setting it back to 1 below also matters to later tests.
    engine::Time::SetTimeScale(0);
    p.SetCoins(77);
    h.StepSeconds(2.0f);
    EXPECT_EQ(Stored(), kNewProfile);
    engine::Time::SetTimeScale(1);
    h.StepSeconds(0.6f);
    EXPECT_NE(Stored().find("\"_coins\":77"), std::string::npos);
}

TEST_F(PlayerManagerTest, APendingChangeIsSavedWhenTheApplicationPausesOrQuits) {
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "pause");
        // The second pass reuses the manager from the first, as both run in the same harness.
        PlayerManager& p = PlayerManager::instance ? *PlayerManager::instance : Create();
        h.StepSeconds(1.0f);
        p.SetCoins(quit ? 321 : 123);
        h.Step(); // far less than half a second
        if (quit)
            h.world().NotifyQuit();
        else
            h.world().NotifyPause(true);
        EXPECT_FALSE(p.hasToSave);
        EXPECT_NE(StoredOnDisk().find(quit ? "\"_coins\":321" : "\"_coins\":123"), std::string::npos);
    }
}

TEST_F(PlayerManagerTest, ASecondProfileLoadsButStaysUnregistered) {
    PlayerManager& first = Create();
    h.StepSeconds(1.0f);
    // Taken after the first profile has subscribed, so the count should stay equal when the second
    // is added and drop by one when the first is destroyed.
    const size_t beats = EventsManager::OnUpdate.Count();
    PlayerManager& second = h.world().CreateObject("Second").AddComponent<PlayerManager>();
    EXPECT_EQ(PlayerManager::instance, &first);
    EXPECT_EQ(second.Coins(), 100) << "it loads the stored profile";
    EXPECT_EQ(EventsManager::OnUpdate.Count(), beats) << "only the registered profile autosaves";

    h.world().Destroy(first.gameObject());
    h.Step();
    EXPECT_EQ(PlayerManager::instance, nullptr);
    EXPECT_EQ(EventsManager::OnUpdate.Count(), beats - 1) << "a destroyed profile leaves the hub";
    h.StepSeconds(0.5f); // the hub no longer reaches it
}

} // namespace
