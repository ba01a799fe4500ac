// `kwimbo sim` run as a separate process: whole games headless, checked from its JSON document
// against the content's rules and against the profile it leaves in the store.
#include "engine/storage/KeyValueStore.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

using nlohmann::json;
using testsupport::RunProcess;

namespace {

json Content(const char* name) {
    std::ifstream in(std::string(testsupport::SourceDir()) + "/content/" + name);
    return json::parse(in);
}

struct SimRun {
    testsupport::ProcessResult process;
    json doc;
};

SimRun Sim(const std::string& dataDir, int games, int seed) {
    SimRun run;
    run.process = RunProcess({testsupport::KwimboBinary(), "sim", "--games", std::to_string(games), "--seed",
                              std::to_string(seed), "--json", "--data-dir", dataDir},
                             300);
    // The document is the whole of stdout; anything before it is reported, then skipped so the
    // document itself is still checked.
    const std::string& out = run.process.out;
    EXPECT_TRUE(out.rfind("{", 0) == 0) << "stdout carries more than the document:\n" << out.substr(0, 200);
    const size_t start = out.find("{\n");
    run.doc = json::parse(start == std::string::npos ? out : out.substr(start), nullptr, false);
    return run;
}

/// The coins in the profile record the run left in the store.
int StoredCoins(const std::string& dataDir) {
    auto store = engine::KeyValueStore::Open(dataDir + "/prefs.sqlite3");
    if (!store) return -1;
    const json record = json::parse(store->GetString("PLAYER_DATA", ""), nullptr, false);
    return record.is_object() ? record.value("_coins", -1) : -1;
}

TEST(Sim, ThreeGamesRankEveryCharacterScoreByArrivalAndPayTheProfile) {
    const json params = Content("GameplayParams.json");
    const json progression = Content("LevelProgression.json");
    const std::vector<int> points = params["endRoundPoints"];
    const int characters = 1 + static_cast<int>(params["aiConfigurations"].size());

    testsupport::TempDir dir;
    const std::string data = dir.path + "/data";
    // A first game makes the profile, so the three that follow pay into a stored balance.
    const SimRun first = Sim(data, 1, 4);
    ASSERT_EQ(first.process.exitCode, 0) << first.process.err;
    const int before = StoredCoins(data);
    ASSERT_GE(before, 0);

    const SimRun run = Sim(data, 3, 5);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    ASSERT_TRUE(run.doc.is_object()) << run.process.out;
    EXPECT_EQ(run.doc["seed"], 5);
    ASSERT_EQ(run.doc["games"].size(), 3u);

    int paid = 0;
    for (const json& game : run.doc["games"]) {
        EXPECT_TRUE(game["finished"].get<bool>());
        ASSERT_EQ(game["levels"].size(), static_cast<size_t>(params["maxRoundsPerGame"].get<int>()));
        ASSERT_EQ(game["rounds"].size(), game["levels"].size());
        std::map<int, int> totals;
        for (const json& round : game["rounds"]) {
            const json& level = progression["levels"][round["level"].get<int>()];
            EXPECT_EQ(round["levelName"], level["levelName"]);
            std::set<int> seen;
            const json& arrivals = round["arrivals"];
            for (size_t k = 0; k < arrivals.size(); ++k) {
                const int want = k < points.size() ? points[k] : 0;
                EXPECT_EQ(arrivals[k]["points"], want) << "arrival " << k + 1;
                EXPECT_LE(arrivals[k]["time"].get<double>(), level["timeLimit"].get<double>());
                if (k > 0) {
                    EXPECT_GE(arrivals[k]["time"].get<double>(), arrivals[k - 1]["time"].get<double>());
                }
                seen.insert(arrivals[k]["id"].get<int>());
                totals[arrivals[k]["id"]] += want;
            }
            for (const json& missed : round["notArrived"]) {
                EXPECT_EQ(missed["points"], 0);
                EXPECT_EQ(missed["time"].get<double>(), level["timeLimit"].get<double>());
                seen.insert(missed["id"].get<int>());
            }
            EXPECT_EQ(static_cast<int>(seen.size()), characters) << "every character in every round";
        }
        // The final ranking holds every character once, by points then time, with its points.
        const json& ranking = game["ranking"];
        ASSERT_EQ(static_cast<int>(ranking.size()), characters);
        std::set<int> ranked;
        for (size_t k = 0; k < ranking.size(); ++k) {
            ranked.insert(ranking[k]["id"].get<int>());
            EXPECT_EQ(ranking[k]["points"], totals[ranking[k]["id"]]);
            EXPECT_EQ(ranking[k]["rank"], k + 1);
            if (k > 0) {
                const int a = ranking[k - 1]["points"], b = ranking[k]["points"];
                EXPECT_GE(a, b);
                if (a == b) { EXPECT_LE(ranking[k - 1]["time"].get<double>(), ranking[k]["time"].get<double>()); }
            }
        }
        EXPECT_EQ(static_cast<int>(ranked.size()), characters);
        EXPECT_EQ(*ranked.begin(), 0);
        // The game pays the coins of its last level.
        const int lastLevel = game["rounds"].back()["level"];
        EXPECT_EQ(game["coinsPaid"], progression["levels"][lastLevel]["coupsEarned"]);
        paid += game["coinsPaid"].get<int>();
    }
    EXPECT_EQ(run.doc["coinsPaid"], paid);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(StoredCoins(data), before + paid) << "the stored profile grew by the coins reported";
    EXPECT_EQ(run.doc["games"].back()["coinsAfter"], before + paid);
}

TEST(Sim, TheSameSeedGivesTheSameOutput) {
    testsupport::TempDir a, b;
    const SimRun one = Sim(a.path, 2, 21);
    const SimRun two = Sim(b.path, 2, 21);
    ASSERT_EQ(one.process.exitCode, 0) << one.process.err;
    ASSERT_EQ(two.process.exitCode, 0) << two.process.err;
    ASSERT_TRUE(one.doc.is_object());
    EXPECT_TRUE(one.doc == two.doc) << "the two runs' documents differ";
    // And the text summary names the levels, the arrivals, the ranking and the coins.
    const auto text = RunProcess({testsupport::KwimboBinary(), "sim", "--seed", "21", "--data-dir", a.path + "/text"}, 300);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    for (const char* part : {"Game 1: levels ", "Round 1 (", "Final ranking:", "Coins paid: ", "You (id 0)"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n" << text.out;
}

} // namespace
