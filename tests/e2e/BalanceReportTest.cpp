// `kwimbo sim --report` run as a separate process on a tiny run: the files it writes, checked
// against the plain sim's document for the same seed, and its answers to bad flags.
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using nlohmann::json;
using testsupport::RunProcess;

namespace {

// Reads the whole file in binary mode, so the bytes arrive unchanged. A file that cannot be opened
// gives an empty string, which then fails in json::parse or in the searches below instead of here.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

json Content(const char* name) {
    std::ifstream in(std::string(testsupport::SourceDir()) + "/content/" + name);
    return json::parse(in);
}

// What the plain sim's games add up to for one level, in the report's terms. A round where the bot
// and two of three opponents arrive adds 1 round, 1 botFinished, 3 opponentRounds and 2
// opponentFinished.
struct Tally {
    int rounds = 0, botFinished = 0, opponentRounds = 0, opponentFinished = 0;
};

TEST(BalanceReportRun, FoldsTheSeedsGamesIntoTheFilesAsThePlainSimPlaysThem) {
    testsupport::TempDir dir;
    const auto plain = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "2", "--seed", "5", "--json", "--data-dir",
                                   dir.path + "/plain"},
                                  300);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const json doc = json::parse(plain.out);
    // Keyed by level name, because the report has one entry per level: a level played in several
    // rounds or in both games is summed into one tally.
    std::map<std::string, Tally> want;
    int launches = 0;
    for (const json& game : doc["games"]) {
        launches += game["playerLaunches"].get<int>();
        for (const json& round : game["rounds"]) {
            Tally& t = want[round["levelName"]];
            ++t.rounds;
            for (const char* list : {"arrivals", "notArrived"})
                for (const json& e : round[list]) {
                    // Id 0 marks the bot; every other id is an opponent. Both lists are walked, so
                    // an opponent that never arrived still counts in opponentRounds.
                    const bool bot = e["id"] == 0;
                    const bool arrived = e["reachedGoal"];
                    if (bot) t.botFinished += arrived;
                    else {
                        ++t.opponentRounds;
                        t.opponentFinished += arrived;
                    }
                }
        }
    }

    // Neither folder level exists yet, so the run has to create both. The data folder differs from
    // the plain run's too, so no progress saved there can change what this run plays.
    const std::string out = dir.path + "/report/nested";
    const auto run = RunProcess({testsupport::KwimboBinary(), "sim", "--report", out, "--seed", "5", "--seeds", "1", "--games",
                                 "2", "--data-dir", dir.path + "/report-data"},
                                300);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("seed 5 (1 of 1): 2 games"), std::string::npos) << "progress on stderr:\n" << run.err;
    EXPECT_NE(run.out.find("report.svg"), std::string::npos) << run.out;

    const json report = json::parse(Read(out + "/report.json"));
    EXPECT_EQ(report["seeds"], std::vector<int>{5});
    EXPECT_EQ(report["games"], 2);
    int rounds = 0, botThrows = 0;
    const float moveLimit = Content("GameplayParams.json")["playerMoveTimeLimit"];
    for (const json& level : report["levels"]) {
        const std::string name = level["levelName"];
        // Checked before the lookup below, because operator[] would insert an empty tally for an
        // unknown name and so disturb the size comparison after the loop.
        ASSERT_TRUE(want.count(name)) << name << " was not played by the plain sim";
        const Tally& t = want[name];
        EXPECT_EQ(level["rounds"], t.rounds) << name;
        EXPECT_EQ(level["botFinished"], t.botFinished) << name;
        EXPECT_EQ(level["opponentRounds"], t.opponentRounds) << name;
        EXPECT_EQ(level["opponentFinished"], t.opponentFinished) << name;
        // Every round sees throws, and no spell in motion outlasts the move limit.
        EXPECT_GT(level["botThrows"].get<int>() + level["opponentThrows"].get<int>(), 0) << name;
        EXPECT_GT(level["longestMotionSeconds"].get<float>(), 0.0f) << name;
        EXPECT_LE(level["longestMotionSeconds"].get<float>(), moveLimit + 0.1f) << name;
        EXPECT_GT(level["meanRoundSeconds"].get<float>(), 0.0f) << name;
        if (level["botFinished"].get<int>() > 0) {
            EXPECT_LE(level["meanBotArrivalSeconds"].get<float>(), level["longestRoundSeconds"].get<float>() + 0.1f)
                << name << ": an arrival happens within its round";
        }
        rounds += level["rounds"].get<int>();
        botThrows += level["botThrows"].get<int>();
    }
    // The loop showed that each reported level was played; equal sizes add that no played level is
    // left out.
    EXPECT_EQ(report["levels"].size(), want.size());
    EXPECT_EQ(report["rounds"], rounds);
    EXPECT_EQ(botThrows, launches) << "each of the bot's launches is one throw";

    const std::string md = Read(out + "/report.md");
    const std::string svg = Read(out + "/report.svg");
    for (const auto& [name, tally] : want) {
        EXPECT_NE(md.find("| " + name + " | " + std::to_string(tally.rounds) + " |"), std::string::npos) << md;
        EXPECT_NE(svg.find(">" + name + "</text>"), std::string::npos) << name;
    }
    EXPECT_NE(md.find("| **All levels** | " + std::to_string(rounds) + " |"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
}

TEST(BalanceReportRun, BadFlagsAreRefusedWithTheReason) {
    testsupport::TempDir dir;
    // A regular file where a folder is needed: nothing can be created beneath it, whatever the
    // permissions of the user running the test.
    const std::string file = dir.path + "/taken";
    std::ofstream(file) << "a file, not a folder";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // A folder that cannot be made fails the run with status 1, while wrong use of the flags gives
    // 2: --seeds without --report, or a count of 0.
    const std::vector<Case> cases = {
        {{"sim", "--report", file + "/sub"}, 1, "--report: cannot create the folder"},
        {{"sim", "--seeds", "3"}, 2, "--seeds"},
        {{"sim", "--report", dir.path + "/r", "--seeds", "0"}, 2, "--seeds"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {testsupport::KwimboBinary()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.insert(argv.end(), {"--data-dir", dir.path + "/data"});
        const auto r = RunProcess(argv, 60);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The path itself was usable, so its absence shows that the zero seed count was refused
    // without leaving a report folder behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/r"));
}

} // namespace
