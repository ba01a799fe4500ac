/*
 * Checks on real files what a key-value store promises: typed reads, saves that succeed or fail as
 * a whole, handling of damaged files, and survival of a killed process. Most tests set values
 * through the store, save, then look at the result from outside, either by closing and reopening
 * the store or through a second SQLite connection that reads rows or plants triggers. Log lines
 * are captured to check how failures are reported. Values live in memory until a save, so closing
 * without one drops them, and the tests depend on that order. The crash tests fork a child that
 * saves and is killed while the parent inspects the file.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "tests/engine/storage/RawDb.h"
#include "tests/engine/storage/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using storage_test::RawDb;
using storage_test::TempDir;

namespace {

::testing::AssertionResult Saved(KeyValueStore& store) {
    // Kept in a variable so that the reason for a failure can be put in the test's message, which
    // a bare true or false would lose.
    const engine::StorageResult result = store.Save();
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Save failed: " << result.Reason();
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator gives entries in no particular order, so the names are sorted to make
    // the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// The folder and path are built from the temporary directory, so it must stay declared before
// them: members are initialised in the order of declaration. The path lies in a subfolder that the
// fixture itself does not create.
class StoreFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string folder = dir.File("data");
    std::string path = dir.File("data/prefs.sqlite3");

    // Closes the given store before opening the file again, so what comes back was read from disk
    // and two stores never overlap. It does not save: unsaved changes are lost here. The caller's
    // pointer is empty afterwards, and callers assign the result back to it.
    std::unique_ptr<KeyValueStore> Reopen(std::unique_ptr<KeyValueStore>& store) {
        store.reset();
        return KeyValueStore::Open(path);
    }
};

// --- values --------------------------------------------------------------------------------

TEST_F(StoreFile, EachKeyReadsOnlyAsItsOwnKindAndOtherwiseAsTheDefault) {
    auto store = KeyValueStore::Open(path); // creates the folder too
    ASSERT_TRUE(store);
    store->SetInt("int", 7);
    store->SetFloat("float", 0.5f);
    store->SetString("string", "text");
    store->SetString("changed", "was a string");
    store->SetInt("changed", 3);

    // The same expectations run twice: first on values that are only in memory, then on values
    // that went through the file, so both must agree on kinds as well as on contents.
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after reopening" : "before saving");
        if (reopened) {
            ASSERT_TRUE(Saved(*store));
            store = Reopen(store);
            ASSERT_TRUE(store);
        }
        struct Case {
            const char* key;
            int asInt;
            float asFloat;
            const char* asString;
        };
        // The values -1, -1.0f and "default" are the fallbacks passed to the getters below, so
        // finding one here means the key must not read as that kind. "changed" was set as a string
        // and then as an int: it reads as 3, and as a string gives the fallback.
        const Case cases[] = {
            {"int", 7, -1.0f, "default"},     {"float", -1, 0.5f, "default"},   {"string", -1, -1.0f, "text"},
            {"changed", 3, -1.0f, "default"}, {"absent", -1, -1.0f, "default"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
            EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.asFloat);
            EXPECT_EQ(store->GetString(c.key, "default"), c.asString);
            // A key is present whatever its kind, even when the getter of another kind falls back
            // to its default.
            EXPECT_EQ(store->HasKey(c.key), std::string_view(c.key) != "absent");
        }
        // The four are int, float, string and changed: setting a key again under another kind
        // replaces it, and reading "absent" does not create it.
        EXPECT_EQ(store->Count(), 4u);
    }
}

TEST_F(StoreFile, ExtremeValuesComeBackBitForBitAfterReopening) {
    const int ints[] = {INT_MIN, -1, 0, INT_MAX};
    const float floats[] = {0.1f,     -0.0f,    std::numeric_limits<float>::denorm_min(),
                            FLT_MAX,  -FLT_MAX, 1 / 3.f,
                            INFINITY, -INFINITY};
    // The length is given because a plain literal would end at its first nul: 3 letters, the nul
    // and 6 more letters make 10. The last string is 1 MiB long.
    const std::string strings[] = {"", "ünïcödé ✓ 🐸", std::string("nul\0inside", 10),
                                   std::string(1 << 20, 'x')};

    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    for (int i = 0; i < 4; ++i)
        store->SetInt("i" + std::to_string(i), ints[i]);
    for (int i = 0; i < 8; ++i)
        store->SetFloat("f" + std::to_string(i), floats[i]);
    for (int i = 0; i < 4; ++i)
        store->SetString("s" + std::to_string(i), strings[i]);
    store->SetFloat("nan", NAN); // SQLite turns NaN into NULL, which the table refuses
    ASSERT_TRUE(Saved(*store));
    store = Reopen(store);
    ASSERT_TRUE(store);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(store->GetInt("i" + std::to_string(i)), ints[i]);
    // Compared as bits because -0.0f == 0.0f is true, so an ordinary comparison would not notice a
    // lost sign.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(store->GetString("s" + std::to_string(i)), strings[i]);
    // NaN is unequal to itself, so it can only be tested for being NaN.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
}

TEST_F(StoreFile, SqlLookingKeysAndValuesAreStoredLiterally) {
    // Texts that would change a statement, bind as a parameter or act as a wildcard if they were
    // pasted into SQL instead of being passed as data.
    const std::vector<std::string> tricky = {
        "'; DROP TABLE prefs; --",
        "\" OR 1=1 --",
        "?1",
        ":key",
        "%_",
        "Robert'); DELETE FROM prefs WHERE ('1'='1",
        "",
    };
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < tricky.size(); ++i) {
        // Each text is stored under its neighbour, the last wrapping round to the first, so every
        // one serves both as a key and as a value, and the two are never the same.
        store->SetString(tricky[i], tricky[(i + 1) % tricky.size()]);
        // The suffix makes a second key; without it the int would replace the string just set.
        store->SetInt(tricky[i] + "#", static_cast<int>(i));
    }
    ASSERT_TRUE(Saved(*store));
    store = Reopen(store);
    ASSERT_TRUE(store);

    for (std::size_t i = 0; i < tricky.size(); ++i) {
        EXPECT_EQ(store->GetString(tricky[i], "?"), tricky[(i + 1) % tricky.size()]);
        EXPECT_EQ(store->GetInt(tricky[i] + "#", -1), static_cast<int>(i));
    }
    // Seven texts with two keys each give 14 rows, which also shows that the table was not dropped
    // or emptied.
    EXPECT_EQ(RawDb(path).Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"14"});
}

TEST(InMemoryStore, BehavesLikeAFileStoreWhileItLives) {
    auto store = KeyValueStore::InMemory();
    ASSERT_TRUE(store);
    store->SetString("PLAYER_DATA", "{}");
    store->SetFloat("SOUND_ACTIVE", 1.0f);
    store->DeleteKey("SOUND_ACTIVE");
    // Saving succeeds and clears the unsaved mark although no path was given, so callers can treat
    // both sorts of store alike.
    EXPECT_TRUE(Saved(*store));
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetString("PLAYER_DATA"), "{}");
    EXPECT_FALSE(store->HasKey("SOUND_ACTIVE"));
}

// --- saving --------------------------------------------------------------------------------

TEST_F(StoreFile, ChangesAreKeptOnlyOnceSaved) {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    store->SetInt("saved", 1);
    EXPECT_TRUE(store->HasUnsavedChanges());
    ASSERT_TRUE(Saved(*store));
    EXPECT_FALSE(store->HasUnsavedChanges());
    store->SetInt("unsaved", 2);
    store->SetInt("saved", 3);
    store = Reopen(store); // no Save: the changes are dropped with the store

    ASSERT_TRUE(store);
    // The later change to 3 was never saved, so the file still holds the value of the last save.
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_FALSE(store->HasKey("unsaved"));
}

TEST_F(StoreFile, SaveWritesOnlyTheKeysChangedSinceTheLastSave) {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    for (int i = 0; i < 100; ++i)
        store->SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(Saved(*store));

    RawDb raw(path); // records every row the store writes from now on
    // Triggers belong to the database and not to the connection that made them, so they also fire
    // for the store's own writes. Telling inserts from updates matters: a row replaced as a whole
    // would be recorded as an insert, not as an update.
    raw.Exec(
        "CREATE TABLE writes(op TEXT, key TEXT);"
        "CREATE TRIGGER wi AFTER INSERT ON prefs BEGIN INSERT INTO writes VALUES('insert', NEW.key); END;"
        "CREATE TRIGGER wu AFTER UPDATE ON prefs BEGIN INSERT INTO writes VALUES('update', NEW.key); END;"
        "CREATE TRIGGER wd AFTER DELETE ON prefs BEGIN INSERT INTO writes VALUES('delete', OLD.key); END;");
    store->SetInt("k5", 500);
    store->SetInt("k6", 6); // the value it already has
    store->DeleteKey("k9");
    store->SetString("new", "n");
    store->DeleteKey("never stored");
    ASSERT_TRUE(Saved(*store));
    ASSERT_TRUE(Saved(*store)); // nothing left to write

    // Of five changes only three reach the table: setting k6 to the value it has and deleting a
    // key that was never stored write nothing. The row ids give the order of writing, so that is
    // checked as well.
    EXPECT_EQ(raw.Rows("SELECT op, key FROM writes ORDER BY rowid"),
              (std::vector<std::string>{"update|k5", "delete|k9", "insert|new"}));
}

TEST_F(StoreFile, DeletionsArePersisted) {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    ASSERT_TRUE(Saved(*store));
    store->DeleteKey("b");
    store->DeleteKey("c");
    // The set must win over the pending deletion of the same key, or the save would remove the
    // row.
    store->SetInt("c", 30); // deleted and set again before the save
    EXPECT_FALSE(store->HasKey("b"));
    ASSERT_TRUE(Saved(*store));
    store = Reopen(store);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), 2u);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("c"), 30);

    // Clearing and then setting in the same save must remove the old rows and still keep the new
    // one, so one key is left after reopening.
    store->DeleteAll();
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("after", 1);
    ASSERT_TRUE(Saved(*store));
    store = Reopen(store);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Count(), 1u);
    EXPECT_EQ(store->GetInt("after"), 1);
}

TEST_F(StoreFile, AFailedSaveWritesNothingAndTheNextSaveRetries) {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    store->SetInt("a", 1);
    store->SetInt("gone", 1);
    ASSERT_TRUE(Saved(*store));
    RawDb raw(path);
    // Only the key 'blocked' is refused, so the other changes of the same save could be written by
    // themselves.
    raw.Exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'blocked' "
             "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");

    store->SetInt("a", 2);
    store->DeleteKey("gone");
    store->SetInt("blocked", 3); // written last, so the earlier writes must be rolled back
    LogCapture log;
    const engine::StorageResult failed = store->Save();
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.Reason().find("refused by test"), std::string::npos) << failed.Reason();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused by test"));
    EXPECT_TRUE(store->HasUnsavedChanges());
    // Read through the second connection, which sees only what was committed: "a" has its old
    // value and "gone" is still there, so the failed save left no part of itself behind.
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"a|1", "gone|1"}));

    // Retries that keep failing are counted, not logged as errors again.
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    // One failure from the first attempt and two from the retries.
    EXPECT_EQ(store->FailedSaves(), 3);
    EXPECT_NE(store->LastSaveError().find("refused by test"), std::string::npos);
    // The capture has run since before the first failure, so it covers all three attempts, and
    // only the first may have logged an error.
    size_t errors = 0;
    for (const auto& line : log.Lines())
        errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u);

    // A handler hears each failure instead, and the log keeps it as information only.
    std::vector<std::string> heard;
    store->SetSaveFailureHandler([&heard](const std::string& reason) { heard.push_back(reason); });
    // The first failure logged an error with the same text; it has to go, or the check for no
    // error below would find it.
    log.Clear();
    EXPECT_FALSE(store->Save());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("refused by test"), std::string::npos);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "refused by test"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "refused by test"));
    // Without a handler, failures go to the log as errors again, which the last check of this test
    // relies on. It also ends the handler's hold on the local list.
    store->SetSaveFailureHandler(nullptr);

    // Nothing is set again after this: the changes of the failed saves are still pending, and the
    // next save writes them, including the deletion of "gone".
    raw.Exec("DROP TRIGGER refuse");
    ASSERT_TRUE(Saved(*store));
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"a|2", "blocked|3"}));

    // After a success, a new failure is an error again.
    raw.Exec("CREATE TRIGGER refuse2 BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'again'); END;");
    // A new key, so that the save has to insert a row and meets the trigger.
    store->SetInt("c", 1);
    log.Clear();
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "again"));
}

// --- files that cannot be read -------------------------------------------------------------

TEST(UnreadableStoreFile, IsMovedAsideWithAWarningAndAFreshStoreStarts) {
    // Fills a healthy store with about 30,000 characters of values, enough for the table to take
    // up several pages of 4096 bytes. The store closes when the lambda returns, so the damage is
    // done to a finished file.
    const auto writeStore = [](const std::string& path) {
        auto store = KeyValueStore::Open(path);
        for (int i = 0; i < 300; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(Saved(*store));
    };
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
        const char* reason;
    };
    // The first case is no database at all. The second keeps its first page, so it still looks
    // like one until the table is read. The rest are sound SQLite files whose tables are not the
    // store's, and they must be moved aside too.
    const Damage damages[] = {
        {"garbage bytes",
         [](const std::string& path) {
             std::mt19937 random(7);
             std::string bytes(5000, '\0');
             for (char& c : bytes)
                 c = static_cast<char>(random());
             storage_test::WriteBytes(path, bytes);
         },
         "not a database"},
        {"a scribbled table page",
         [&](const std::string& path) {
             writeStore(path);
             storage_test::WriteBytes(path, std::string(4096, '\xA5'), 4096); // page 2
         },
         "malformed"},
        {"another program's database",
         [](const std::string& path) { RawDb(path).Exec("CREATE TABLE scores(v)"); }, "no prefs table"},
        {"a prefs table of another layout",
         [](const std::string& path) { RawDb(path).Exec("CREATE TABLE prefs(name TEXT, v)"); },
         "another layout"},
        // The right names, but a text key can never be written: every save would fail.
        {"a prefs table of other column types",
         [](const std::string& path) {
             // SQLite uses an INTEGER PRIMARY KEY column as the row id and refuses text there that
             // is not a whole number, although the column names match.
             RawDb(path).Exec("CREATE TABLE prefs(key INTEGER PRIMARY KEY, kind TEXT, value)");
         },
         "other column types"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite3");
        damage.apply(path);
        // Read before the store opens the file, to compare with the moved one byte by byte.
        const std::string original = storage_test::ReadBytes(path);

        LogCapture log;
        auto store = KeyValueStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->Count(), 0u);

        const std::vector<std::string> files = FilesIn(dir.Path());
        const std::regex asideName(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6})");
        const auto aside = std::find_if(files.begin(), files.end(),
                                        [&](const std::string& f) { return std::regex_match(f, asideName); });
        ASSERT_NE(aside, files.end()) << "files: " << ::testing::PrintToString(files);
        // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the message if the
        // files differ.
        EXPECT_TRUE(storage_test::ReadBytes(dir.File(*aside)) == original) << "the moved file differs";
        // One line in all: opening reports the move once, and that warning names the old path, the
        // new path and the cause.
        ASSERT_EQ(log.Lines().size(), 1u);
        const engine::LogLine warning = log.Lines()[0];
        EXPECT_EQ(warning.level, LogLevel::Warning);
        EXPECT_NE(warning.message.find(path), std::string::npos) << warning.message;
        EXPECT_NE(warning.message.find(dir.File(*aside)), std::string::npos) << warning.message;
        EXPECT_NE(warning.message.find(damage.reason), std::string::npos) << warning.message;

        // The replacement must be a working store on disk at the same path, not just an empty one
        // in memory.
        store->SetInt("fresh", 1);
        ASSERT_TRUE(Saved(*store));
        store.reset();
        store = KeyValueStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("fresh"), 1);
    }
}

TEST_F(StoreFile, AReadableFileIsNeverMovedAside) {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    store->SetInt("kept", 1);
    ASSERT_TRUE(Saved(*store));
    store.reset();
    RawDb raw(path);
    // SQLite accepts text under any kind here, so the row is valid for the database and wrong only
    // for the store.
    raw.Exec("INSERT INTO prefs VALUES('odd', 'int', 'seven')"); // a row some other tool wrote

    { // A row that does not fit its kind is reported and kept in a table of its own, so a new
      // value under its key replaces nothing.
        LogCapture log;
        store = KeyValueStore::Open(path);
        ASSERT_TRUE(store);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"odd\" is not a valid int; it is kept in the table prefs_unreadable"));
        EXPECT_EQ(store->GetInt("kept"), 1);
        EXPECT_FALSE(store->HasKey("odd"));
        ASSERT_EQ(store->UnreadableValues().size(), 1u);
        EXPECT_EQ(store->UnreadableValues()[0].key, "odd");
        EXPECT_EQ(store->UnreadableValues()[0].text, "seven");
        store->SetInt("kept", 2);
        // Reuses the key of the unreadable row: the new value goes into prefs, while the old text
        // stays in the other table.
        store->SetInt("odd", 8);
        ASSERT_TRUE(Saved(*store));
        store.reset();
        EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs ORDER BY key"),
                  (std::vector<std::string>{"kept|2", "odd|8"}));
        EXPECT_EQ(raw.Rows("SELECT key, kind, value FROM prefs_unreadable"),
                  (std::vector<std::string>{"odd|int|seven"}));
        store = KeyValueStore::Open(path);
        EXPECT_TRUE(store->UnreadableValues().empty()) << "kept once, not found again";
        // Closed so that the other connection can take the whole file for itself in the next step.
        store.reset();
    }
    { // A file another connection holds locked is not opened, and not touched.
        // With a write-ahead log, BEGIN EXCLUSIVE alone would still let others read, so the
        // locking mode is needed to keep them out. The update is never committed.
        raw.Exec(
            "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 3 WHERE key = 'kept';");
        LogCapture log;
        EXPECT_FALSE(KeyValueStore::Open(path));
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
        // Going back to normal locking takes effect only at the next access to the file, hence the
        // SELECT at the end.
        raw.Exec("ROLLBACK; PRAGMA locking_mode=NORMAL; SELECT 1 FROM prefs;");
    }
    // The database and, if present, its two companion files, each adding 1 when it exists. A copy
    // moved aside would make the count too high.
    EXPECT_EQ(FilesIn(folder).size(),
              1u + std::filesystem::exists(path + "-wal") + std::filesystem::exists(path + "-shm"));
    store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    // Still the value saved before the lock, as the other connection's 3 was rolled back.
    EXPECT_EQ(store->GetInt("kept"), 2);
}

TEST_F(StoreFile, OpenFailsWithAnErrorWhenTheFolderCannotBeMade) {
    // A regular file stands where the path needs a folder, so creating that folder has to fail.
    storage_test::WriteBytes(dir.File("plain-file"), "x");
    LogCapture log;
    EXPECT_FALSE(KeyValueStore::Open(dir.File("plain-file/prefs.sqlite3")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "plain-file"));
}

// --- crashes -------------------------------------------------------------------------------

int WaitForKill(pid_t child) {
    // Gives the number of the signal that ended the child, or its exit code negated if it ended by
    // itself. A child that left with _exit(3) gives -3, so a failed comparison with SIGKILL also
    // shows which step went wrong.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

TEST_F(StoreFile, LargeSavesAreCopiedIntoTheFileInTheBackgroundAndTheLogGoesOnClose) {
    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    // 400 * 1024 bytes are 100 pages of 4096, so the twelve saves put roughly 1,200 pages in the
    // log. Each save uses another letter, so the whole value differs every time.
    const size_t size = 400 * 1024; // about 100 pages, all of them changed, a save
    for (int i = 0; i < 12; ++i) {
        store->SetString("queue", std::string(size, static_cast<char>('a' + i)));
        ASSERT_TRUE(Saved(*store));
    }
    // Past the mark the log is copied into the file while the store stays open and idle.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Until the log is copied, the value is only in the log and the main file stays small, so its
    // size tells when the copy has happened. The deadline ends the wait if it never does.
    while (std::filesystem::file_size(path) < size && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(std::filesystem::file_size(path), size) << "the log was never checkpointed";

    store->SetInt("after", 1);
    ASSERT_TRUE(Saved(*store));
    store = Reopen(store);
    ASSERT_TRUE(store);
    // The last round has i = 11, so its letter is the one that must be found.
    EXPECT_EQ(store->GetString("queue"), std::string(size, 'a' + 11));
    EXPECT_EQ(store->GetInt("after"), 1);
    store.reset();
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "closing copies the rest of the log";
}

TEST_F(StoreFile, ACommittedSaveSurvivesTheProcessBeingKilled) {
    // No store is open at this point, as a SQLite connection must not be carried across a fork.
    // The child leaves only by _exit or a signal, so it never runs the test framework's cleanup or
    // the fixture's destructors a second time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::Open(path);
        if (!store) _exit(2);
        store->SetInt("saved", 1);
        store->SetString("text", "committed");
        if (!store->Save()) _exit(3);
        store->SetInt("unsaved", 1);
        raise(SIGKILL); // no destructor, no close, no checkpoint
        _exit(4);
    }
    // Waiting for the child comes first: the file is opened only once the process that was writing
    // it is gone.
    ASSERT_EQ(WaitForKill(child), SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(path + "-wal")); // the commit still sits in the journal

    auto store = KeyValueStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_EQ(store->GetString("text"), "committed");
    EXPECT_FALSE(store->HasKey("unsaved"));
}

TEST_F(StoreFile, AKillDuringSavesLeavesEitherTheOldOrTheNewState) {
    for (int delayMs : {5, 20, 60}) {
        SCOPED_TRACE(delayMs);
        // Removes the store of the round before, so a number found later can only come from this
        // round's child.
        std::filesystem::remove_all(folder);
        // The child sends one byte through this pipe after its first save. The delay is counted
        // from there, so at least one complete save exists however slowly the child starts.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            auto store = KeyValueStore::Open(path);
            if (!store) _exit(2);
            for (int n = 1;; ++n) { // every save changes all keys together
                store->SetInt("n", n);
                // The payload alone covers more than twelve pages of 4096 bytes, so a save that
                // was only partly applied would show as a mismatch between the keys.
                store->SetString("payload", std::to_string(n) + std::string(50000, 'x'));
                for (int k = 0; k < 20; ++k)
                    store->SetInt("k" + std::to_string(k), n);
                if (!store->Save()) _exit(3);
                if (n == 1 && write(ready[1], "1", 1) != 1) _exit(5);
            }
        }
        // The parent gives up its copy of the writing end, so if the child dies before it reports,
        // the read returns 0 and fails the test instead of waiting forever.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(delayMs * 1000);
        kill(child, SIGKILL);
        ASSERT_EQ(WaitForKill(child), SIGKILL);

        auto store = KeyValueStore::Open(path);
        ASSERT_TRUE(store);
        // Any save may have been the last one, so the number itself is not fixed; everything else
        // must agree with it. If n is 7, the payload has to start with 7 and k0 to k19 all have to
        // be 7.
        const int n = store->GetInt("n");
        EXPECT_GE(n, 1);
        EXPECT_EQ(store->GetString("payload"), std::to_string(n) + std::string(50000, 'x'));
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(store->GetInt("k" + std::to_string(k)), n) << k;
    }
}

} // namespace
