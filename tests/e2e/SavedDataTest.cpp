// What a run of the game does with saved data it cannot write or read as expected: a failed
// save is never reported as success, and a stored profile is never silently replaced.
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/RawDb.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <sstream>

using testsupport::RunProcess;

namespace {

// Holds one run's exit code and output beside its parsed stdout; `doc` is a discarded JSON value
// when stdout was not valid JSON.
struct SimRun {
    testsupport::ProcessResult process;
    nlohmann::json doc;
};

// The seed is fixed at 5, so runs differ only in the number of games and in what the data
// directory already holds.
SimRun Sim(const std::string& dataDir, int games = 1) {
    SimRun r;
    r.process = RunProcess(
        {testsupport::KwimboBinary(), "sim", "--games", std::to_string(games), "--seed", "5", "--json", "--data-dir", dataDir},
        300);
    // Passing false turns parse exceptions off, so a run that fails without printing a document
    // still returns and the test can check its exit code and stderr.
    r.doc = nlohmann::json::parse(r.process.out, nullptr, false);
    return r;
}

// Reads the store directly once the game process has ended; the fallback text holds no profile, so
// a search in it fails and the message shows why.
std::string StoredProfile(const std::string& dataDir) {
    auto store = engine::KeyValueStore::Open(dataDir + "/prefs.sqlite3");
    return store ? store->GetString("PLAYER_DATA") : "(no store)";
}

/// Lines of `text` that contain `part`.
int LinesWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    int n = 0;
    // Adds a bool per line, so a line holding `part` twice still counts once.
    for (std::string line; std::getline(in, line);)
        n += line.find(part) != std::string::npos;
    return n;
}

TEST(SavedData, SavesThatFailUntilTheEndMakeTheRunFailWithOneLine) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    // This run must come first: it leaves the prefs table that the triggers below attach to, and
    // shows that the same command succeeds while writes work.
    ASSERT_EQ(Sim(data).process.exitCode, 0);
    {
        // The disk refuses every write from now on, as a full one would.
        storage_test::RawDb raw(data + "/prefs.sqlite3");
        // Triggers are stored in the database file, so they also bind the separate game process;
        // RAISE(ABORT) makes each changed row's statement fail with that message.
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            raw.Exec(std::string("CREATE TRIGGER full_") + when + " BEFORE " + when +
                     " ON prefs BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    }
    const SimRun failed = Sim(data, 2);
    EXPECT_NE(failed.process.exitCode, 0) << "a run whose progress is lost is not a success";
    EXPECT_EQ(LinesWith(failed.process.err, "kwimbo:"), 1) << failed.process.err;
    EXPECT_EQ(LinesWith(failed.process.err, "could not be saved"), 1) << failed.process.err;
    EXPECT_EQ(LinesWith(failed.process.err, "error:"), 0) << "one line, not one per retry:\n"
                                                          << failed.process.err;
}

TEST(SavedData, ABalanceAtTheLimitStaysThereInsteadOfWrapping) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    {
        auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite3");
        store->SetString("PLAYER_DATA",
                         R"({"_level":1,"_coins":2147483647,"_gems":100,"_lifes":100,"tutorialCompleted":true})");
        ASSERT_TRUE(store->Save());
    }
    // The balance starts at INT_MAX, so adding even 1 coin would overflow an int; both the
    // reported and the stored balance must still read 2147483647.
    const SimRun r = Sim(data);
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    ASSERT_TRUE(r.doc.is_object());
    EXPECT_EQ(r.doc["games"][0]["coinsAfter"], INT_MAX);
    EXPECT_NE(StoredProfile(data).find("\"_coins\":2147483647"), std::string::npos) << StoredProfile(data);
}

TEST(SavedData, AProfileRowOfTheWrongKindIsKeptAndItsCoinsStillCount) {
    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    // Creates the PLAYER_DATA row; without it the UPDATE below would match nothing and still
    // succeed.
    ASSERT_EQ(Sim(data).process.exitCode, 0);
    const std::string before =
        R"({"_level":1,"_coins":165,"_gems":100,"_lifes":100,"tutorialCompleted":true})";
    // The value stays valid profile JSON and only its kind is wrong. The temporary connection
    // closes at the end of this statement, before the game opens the file.
    storage_test::RawDb(data + "/prefs.sqlite3")
        .Exec("UPDATE prefs SET kind = 'int', value = '" + before + "' WHERE key = 'PLAYER_DATA'");

    const SimRun r = Sim(data);
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    const int paid = r.doc["games"][0]["coinsPaid"];
    // With a payout of 20, for instance, the balance must be 185; a profile restarted from another
    // balance would miss that sum.
    EXPECT_EQ(r.doc["games"][0]["coinsAfter"], 165 + paid) << "the 165 coins were not lost";
    // Comparing whole vectors demands exactly one set-aside row, with its text unchanged.
    EXPECT_EQ(storage_test::RawDb(data + "/prefs.sqlite3").Rows("SELECT value FROM prefs_unreadable"),
              std::vector<std::string>{before});
}

} // namespace
