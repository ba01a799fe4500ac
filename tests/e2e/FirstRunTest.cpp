// A new player's first runs of the binary on a fresh data folder: the sim plays the tutorial
// first and then a normal game, and a windowed start schedules the reminders that the next
// start replaces.
#include "engine/storage/KeyValueStore.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <vector>

using nlohmann::json;
using testsupport::RunProcess;

namespace {

// Plays one game and returns the printed document. Parsing has exceptions off, so unreadable
// output gives a discarded value, which the callers catch with is_object(). The exit code is
// checked with EXPECT because a fatal ASSERT can only be used in functions that return void.
json Sim(const std::string& dataDir, int seed) {
    const auto run = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", std::to_string(seed), "--json",
                                 "--data-dir", dataDir},
                                300);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out, nullptr, false);
}

// Reads the profile from the store after the process has ended, so it shows what was saved. A
// store that does not open gives a null document, which fails the caller's comparison.
json StoredProfile(const std::string& dataDir) {
    auto store = engine::KeyValueStore::Open(dataDir + "/prefs.sqlite3");
    return store ? json::parse(store->GetString("PLAYER_DATA", ""), nullptr, false) : json();
}

TEST(FirstRunSim, TheTutorialComesFirstFollowedByTheHandThenANormalGame) {
    testsupport::TempDir dir;
    const json doc = Sim(dir.path + "/data", 7);
    ASSERT_TRUE(doc.is_object());
    const json& t = doc["tutorial"];
    ASSERT_TRUE(t["played"].get<bool>());
    EXPECT_TRUE(t["completed"].get<bool>());
    // Arrays compare by content and order, so a missing, extra or swapped message fails.
    EXPECT_EQ(t["messages"],
              json({"Hi, I'm Kwimbo", "Please help me reach the candy", "Great! Now let's get that candy"}));
    EXPECT_GE(t["cameraDrags"].get<int>(), 1);
    EXPECT_GE(t["cameraDragSeconds"].get<double>(), 1.5);
    EXPECT_TRUE(t["throwHintShown"].get<bool>());
    EXPECT_TRUE(t["reachedGoal"].get<bool>());
    EXPECT_GE(t["playerLaunches"].get<int>(), 2) << "one throw, then one around the rock";
    // The game after it is a normal one, with opponents in every round.
    ASSERT_EQ(doc["games"].size(), 1u);
    EXPECT_TRUE(doc["games"][0]["finished"].get<bool>());
    EXPECT_GT(doc["games"][0]["ranking"].size(), 1u);
    EXPECT_EQ(StoredProfile(dir.path + "/data")["tutorialCompleted"], true);

    // The next run on the folder plays no tutorial.
    const json again = Sim(dir.path + "/data", 8);
    ASSERT_TRUE(again.is_object());
    EXPECT_FALSE(again["tutorial"]["played"].get<bool>());
    EXPECT_TRUE(again["games"][0]["finished"].get<bool>());
}

struct Row {
    std::string title;
    long long fireMs = 0;
};

/// The notification service's table: id -> row.
std::map<int, Row> ScheduledRows(const std::string& dataDir) {
    std::map<int, Row> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing store is not created by the check. SQLite can hand back a handle
    // even when opening fails, so it is closed on that path too.
    if (sqlite3_open_v2((dataDir + "/prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    // The title is copied into the row before the next step, which invalidates SQLite's text
    // pointer. If the query cannot be prepared, st stays null, finalizing it does nothing and the
    // map is empty.
    if (sqlite3_prepare_v2(db, "SELECT id, title, fire_time_ms FROM notifications", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            rows[sqlite3_column_int(st, 0)] = {reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                               sqlite3_column_int64(st, 2)};
    // The statement goes first: sqlite3_close refuses while one is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Starts the windowed game with a screenshot requested at 2 and written into the data folder.
// Checking the exit code is left to the caller; extra arguments go last.
testsupport::ProcessResult Windowed(const std::string& dataDir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{testsupport::KwimboBinary(), "--data-dir", dataDir, "--device", "phone", "--screenshot",
                                  dataDir + "/shot.png", "--at", "2"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProcess(argv, 120);
}

// Wall-clock time since the epoch, the scale fire_time_ms is compared on. Another process writes
// that value, so a steady clock, which has no fixed epoch, would not do.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(FirstRunNotifications, AStartSchedulesTheRemindersAndTheNextStartReplacesThem) {
    std::ifstream in(std::string(testsupport::SourceDir()) + "/content/Notifications.json");
    const json content = json::parse(in);
    const json& notis = content["notis"];
    ASSERT_GE(notis.size(), 2u);

    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    std::map<int, int> firstIds; // notification index -> the service's id
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        // Taken before the start, while the upper bound below is taken after it, so the due time
        // must lie between the two. A delay of 1 h 30 min 0 s gives ((1*60+30)*60+0)*1000 =
        // 5,400,000 ms.
        const long long before = NowMs();
        const auto r = Windowed(data);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto rows = ScheduledRows(data);
        auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite3");
        ASSERT_TRUE(store);
        int automatic = 0;
        std::set<int> named;
        for (size_t i = 0; i < notis.size(); ++i) {
            if (!notis[i].value("auto", false)) continue;
            ++automatic;
            const std::string name = notis[i]["id"];
            const int id = store->GetInt(name, 0);
            ASSERT_TRUE(rows.count(id)) << name << " is stored as " << id << " and scheduled";
            named.insert(id);
            // Due its delay after this start (English texts: the default locale).
            const long long delay =
                ((notis[i]["hours"].get<long long>() * 60 + notis[i]["mins"].get<long long>()) * 60 +
                 notis[i]["secs"].get<long long>()) *
                1000;
            EXPECT_GE(rows.at(id).fireMs, before + delay);
            EXPECT_LE(rows.at(id).fireMs, NowMs() + delay);
            EXPECT_EQ(rows.at(id).title, content["translations"]["en"][notis[i]["title"].get<std::string>()]);
            // Compared before the line below overwrites the first start's id. The braces keep the
            // macro's own if/else from pairing with this if.
            if (run == 1) { EXPECT_NE(id, firstIds[static_cast<int>(i)]) << "a fresh notification"; }
            firstIds[static_cast<int>(i)] = id;
        }
        EXPECT_EQ(static_cast<int>(rows.size()), automatic) << "one of each, the earlier ones cancelled";
        // A set drops repeats, so two names stored with the same id would make it smaller than the
        // table.
        EXPECT_EQ(named.size(), rows.size());
    }

    // With the setting off, a start cancels nothing it cannot name and schedules nothing new.
    {
        // The block ends this store object's life before the game starts, and Save is checked so
        // that the next start finds the new setting.
        auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite3");
        ASSERT_TRUE(store);
        store->SetFloat("NOTIFICATION_ACTIVE", 0);
        ASSERT_TRUE(store->Save());
    }
    const auto r = Windowed(data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(ScheduledRows(data).empty()) << "the earlier reminders are cancelled and none scheduled";

    // Another language's texts.
    const std::string german = dir.path + "/de";
    // A fresh folder, so the rows come from this start alone.
    ASSERT_EQ(Windowed(german, {"--locale", "de-DE"}).exitCode, 0);
    std::set<std::string> titles;
    for (const auto& [id, row] : ScheduledRows(german))
        titles.insert(row.title);
    std::set<std::string> expected;
    for (const json& n : notis)
        if (n.value("auto", false)) expected.insert(content["translations"]["de"][n["title"].get<std::string>()]);
    EXPECT_EQ(titles, expected);
}

} // namespace
