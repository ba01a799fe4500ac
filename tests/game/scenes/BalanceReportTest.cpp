// The balance report's folding of rounds into level rows, and the three forms it is written in.
#include "game/scenes/BalanceReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using namespace Pobbin::Game;

// Feeds hand-made rounds through the balance report and checks the sums, the goal marks and the
// written forms. Entry, Round and Games build the input, in which id 0 is the bot and ids 1 to 3
// are its opponents; an arrival of -1 means none is recorded. The expected figures follow from the
// numbers in Games, so a change there moves expectations in all three tests. Each test folds the
// games into a report of its own, and the writers then only read it.
SimEntry Entry(int id, bool arrived, int throws, float longest = 2, int longMotions = 0, float arrival = -1,
               int cut = 0) {
    SimEntry e;
    e.id = id;
    e.reachedGoal = arrived;
    e.throws = throws;
    e.longestMotion = longest;
    e.longMotions = longMotions;
    e.arrival = arrival;
    e.cutMotions = cut;
    // The director's time runs on a timer the first arrival cuts: later than the real arrival.
    e.time = arrival >= 0 ? arrival + 5 : 0;
    return e;
}

SimRound Round(int level, const char* name, float duration, std::vector<SimEntry> results) {
    SimRound r;
    r.level = level;
    r.levelName = name;
    r.duration = duration;
    r.results = std::move(results);
    return r;
}

/// Two games over a hard level (index 2) and an easy one (index 1, named so it needs escaping).
std::vector<SimGame> Games() {
    // The level with index 2 is played first, so the rows come out in level order only if the
    // report sorts them instead of keeping the order of play.
    SimGame a;
    a.finished = true;
    a.rounds = {Round(2, "Cliffs", 40, {Entry(0, true, 4, 3, 0, 20), Entry(1, true, 6), Entry(2, false, 9, 10, 0, -1, 2),
                                        Entry(3, false, 8)}),
                Round(1, "Easy <1>", 20, {Entry(0, true, 2, 3, 0, 10), Entry(1, true, 3), Entry(2, true, 3),
                                          Entry(3, true, 4)})};
    SimGame b;
    // The game is marked unfinished, yet its round still counts: Cliffs has two rounds and a mean
    // of (40 + 60) / 2 = 50 s.
    b.finished = false;
    // Nobody arrives, and one opponent spends 16.5 s in motion.
    b.rounds = {Round(2, "Cliffs", 60, {Entry(0, false, 10), Entry(1, false, 12, 16.5f, 1), Entry(2, false, 11),
                                        Entry(3, false, 7)})};
    return {a, b};
}

TEST(BalanceReport, FoldsRoundsIntoOneRowPerLevelAndFlagsTheMissedGoals) {
    const BalanceReport r = BuildBalanceReport(Games(), {7, 8}, 1);
    EXPECT_EQ(r.games, 2);
    EXPECT_EQ(r.unfinishedGames, 1);
    ASSERT_EQ(r.levels.size(), 2u);
    const LevelBalance& easy = r.levels[0];
    const LevelBalance& cliffs = r.levels[1];
    EXPECT_EQ(easy.level, 1) << "rows in level order";
    EXPECT_EQ(cliffs.rounds, 2);
    EXPECT_FLOAT_EQ(cliffs.botFinishRate(), 0.5f);
    EXPECT_EQ(cliffs.opponentRounds, 6);
    EXPECT_EQ(cliffs.opponentFinished, 1);
    EXPECT_EQ(cliffs.botThrows, 14);
    // Opponent throws on Cliffs are 6 + 9 + 8 in the first game and 12 + 11 + 7 in the second, 53
    // over six opponent rounds.
    EXPECT_FLOAT_EQ(cliffs.opponentThrowsPerRound(), 53.0f / 6);
    EXPECT_FLOAT_EQ(cliffs.meanRoundSeconds(), 50);
    EXPECT_FLOAT_EQ(cliffs.longestRoundSeconds, 60);
    // Only the bot's one arrival counts, at 20 s; the -1 of the second game is left out. That
    // entry's time field holds 25, so averaging time instead would show here.
    EXPECT_FLOAT_EQ(cliffs.meanBotArrivalSeconds(), 20);
    EXPECT_FLOAT_EQ(cliffs.longestMotionSeconds, 16.5f);
    EXPECT_EQ(cliffs.longMotions, 1);
    EXPECT_EQ(cliffs.cutMotions, 2);
    EXPECT_EQ(cliffs.roundsNobodyAtGoal, 1);
    EXPECT_FALSE(cliffs.Meets(r.goals));
    EXPECT_TRUE(easy.Meets(r.goals));
    EXPECT_EQ(r.total.rounds, 3);
    EXPECT_EQ(r.total.opponentFinished, 4);
    EXPECT_FALSE(r.total.Meets(r.goals));

    // Each goal on its own decides.
    struct Case {
        const char* what;
        LevelBalance row;
    };
    // Starts from a row that meets the goals and spoils one figure per case, so a failing Meets
    // can come only from that figure. Two of three opponents arriving, 67 %, is already too few.
    LevelBalance good = easy;
    std::vector<Case> cases;
    cases.push_back({"bot", good});
    cases.back().row.botFinished = 0;
    cases.push_back({"opponents", good});
    cases.back().row.opponentFinished = 2;
    cases.push_back({"motion", good});
    cases.back().row.longestMotionSeconds = 15.5f;
    cases.push_back({"nobody", good});
    cases.back().row.roundsNobodyAtGoal = 1;
    for (const Case& c : cases)
        EXPECT_FALSE(c.row.Meets(r.goals)) << c.what;
}

TEST(BalanceReport, WritesTheSameFiguresAsMarkdownJsonAndSvg) {
    const BalanceReport r = BuildBalanceReport(Games(), {7, 8}, 1);
    std::ostringstream md, js, svg;
    WriteBalanceMarkdown(r, md);
    WriteBalanceJson(r, js);
    WriteBalanceSvg(r, svg);

    EXPECT_NE(md.str().find("2 seeds (7–8), 1 game each: 2 games, 3 rounds"), std::string::npos) << md.str();
    // Each figure that misses its goal carries a mark, and so does the last column. One arrival in
    // six is 17 %, and 53 / 6 throws is 8.8; the two cut motions are listed without a mark.
    EXPECT_NE(md.str().find("| Cliffs | 2 | 50 % ✗ | 17 % ✗ | 7.0 | 8.8 | 50.0 s / 60.0 s | 20.0 s | 16.5 s ✗ | 1 ✗ | 2 | 1 ✗ | ✗ |"),
              std::string::npos)
        << md.str();
    EXPECT_NE(md.str().find("| Easy <1> | 1 | 100 % | 100 % |"), std::string::npos);
    EXPECT_NE(md.str().find("| **All levels** | 3 |"), std::string::npos);

    const auto doc = nlohmann::json::parse(js.str());
    EXPECT_EQ(doc["seeds"], (std::vector<uint32_t>{7, 8}));
    ASSERT_EQ(doc["levels"].size(), 2u);
    EXPECT_EQ(doc["levels"][1]["levelName"], "Cliffs");
    // Rates are rounded to three decimals in the JSON: 1 / 6 is written as 0.167, not as the full
    // quotient.
    EXPECT_DOUBLE_EQ(doc["levels"][1]["opponentFinishRate"].get<double>(), 0.167);
    EXPECT_EQ(doc["levels"][1]["roundsNobodyAtGoal"], 1);
    EXPECT_EQ(doc["levels"][1]["motionsCutAtMoveLimit"], 2);
    EXPECT_EQ(doc["levels"][1]["meetsGoals"], false);
    EXPECT_EQ(doc["levels"][0]["meetsGoals"], true);
    EXPECT_EQ(doc["total"]["rounds"], 3);
    EXPECT_TRUE(doc["total"]["meanBotArrivalSeconds"].is_number());

    const std::string s = svg.str();
    // A backward search from position 0 can match only at the very start, so this asks whether the
    // text begins with the tag.
    EXPECT_EQ(s.rfind("<svg ", 0), 0u);
    EXPECT_EQ(s.substr(s.size() - 7), "</svg>\n");
    EXPECT_NE(s.find(">Easy &lt;1&gt;</text>"), std::string::npos) << "names are escaped";
    EXPECT_EQ(s.find("Easy <1>"), std::string::npos);
    size_t opened = 0, closed = 0;
    for (size_t at = 0; (at = s.find("<text", at)) != std::string::npos; ++at)
        ++opened;
    for (size_t at = 0; (at = s.find("</text>", at)) != std::string::npos; ++at)
        ++closed;
    EXPECT_EQ(opened, closed);
    EXPECT_GT(opened, 20u);
}

TEST(BalanceReport, GivesEachKindOfOpponentPlayItsOwnRowsOverAllLevelsAndLevelByLevel) {
    // Opponent 1 plays hard, 2 easy, 3 basic; the results come in arrival order, not id order.
    std::vector<SimGame> games = Games();
    // Indexed by entry id. The bot at 0 gets an empty play, and the three rows expected below show
    // that it forms none of its own.
    const char* plays[] = {"", "hard", "easy", "basic"};
    for (SimGame& g : games)
        for (SimRound& round : g.rounds)
            for (SimEntry& e : round.results) e.play = plays[e.id];
    // Puts opponent 3 ahead of opponent 1 in the first round, so rows made in order of appearance
    // would start with basic.
    std::swap(games[0].rounds[0].results[1], games[0].rounds[0].results[3]);
    const BalanceReport r = BuildBalanceReport(games, {7, 8}, 1);
    ASSERT_EQ(r.plays.size(), 3u);
    EXPECT_EQ(r.plays[0].play, "hard") << "in configuration order";
    EXPECT_EQ(r.plays[1].play, "easy");
    EXPECT_EQ(r.plays[2].play, "basic");
    const PlayRows& hard = r.plays[0];
    EXPECT_EQ(hard.total.rounds, 3);
    EXPECT_EQ(hard.total.finished, 2);
    EXPECT_EQ(hard.total.throws, 6 + 3 + 12);
    ASSERT_EQ(hard.levels.size(), 2u);
    EXPECT_EQ(hard.levels[0].levelName, "Easy <1>") << "levels in level order";
    EXPECT_FLOAT_EQ(hard.levels[1].finishRate(), 0.5f);
    EXPECT_FLOAT_EQ(hard.levels[1].throwsPerRound(), 9.0f);
    EXPECT_FLOAT_EQ(r.plays[1].levels[1].finishRate(), 0.0f);
    EXPECT_FLOAT_EQ(r.plays[2].total.throwsPerRound(), (8 + 4 + 7) / 3.0f);

    std::ostringstream md, js;
    WriteBalanceMarkdown(r, md);
    WriteBalanceJson(r, js);
    EXPECT_NE(md.str().find("| Level | hard finish | hard throws | easy finish | easy throws | basic finish | basic throws |"),
              std::string::npos)
        << md.str();
    // Over the two Cliffs rounds hard arrived once and threw 6 + 12, easy threw 9 + 11 and basic 8
    // + 7, which halve to 9.0, 10.0 and 7.5.
    EXPECT_NE(md.str().find("| Cliffs | 50 % | 9.0 | 0 % | 10.0 | 0 % | 7.5 |"), std::string::npos) << md.str();
    EXPECT_NE(md.str().find("| **All levels** | 67 % | 7.0 |"), std::string::npos) << md.str();
    const auto doc = nlohmann::json::parse(js.str());
    ASSERT_EQ(doc["plays"].size(), 3u);
    EXPECT_EQ(doc["plays"][0]["play"], "hard");
    EXPECT_DOUBLE_EQ(doc["plays"][0]["total"]["finishRate"].get<double>(), 0.667);
    EXPECT_EQ(doc["plays"][0]["levels"][1]["levelName"], "Cliffs");
    EXPECT_DOUBLE_EQ(doc["plays"][0]["levels"][1]["throwsPerRound"].get<double>(), 9.0);
}

} // namespace
