#pragma once
/// The balance report level designers read: seeded headless games folded into one row per
/// level (how often the bot at the player's creature and the opponents reach the goal, throws,
/// round time, creatures stuck in motion, rounds nobody finished) and one row per kind of
/// opponent play (finish rate and throws, over all levels and level by level), written as
/// Markdown tables, a JSON document and an SVG chart of the level figures.
#include "game/scenes/SimRunner.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Pobbin::Game {

/// What a level should reach; a row that misses one is flagged.
struct BalanceGoals {
    float opponentFinishRate = 0.70f;
    float botFinishRate = 0.95f;
    float longestMotionSeconds = SimRound::kLongMotionSeconds;
    int roundsNobodyAtGoal = 0;
};

/// One level's figures over every round played on it (or over all levels).
struct LevelBalance {
    int level = -1; ///< index in the level progression; -1 for the total
    std::string levelName;
    int rounds = 0;
    int botFinished = 0;
    int opponentRounds = 0;
    int opponentFinished = 0;
    int botThrows = 0;
    int opponentThrows = 0;
    double roundSeconds = 0;    ///< sum over rounds
    float longestRoundSeconds = 0;
    double botArrivalSeconds = 0; ///< sum over the bot's arrivals, seconds into the round
    float longestMotionSeconds = 0;
    int longMotions = 0; ///< spells in motion over the limit, every creature
    int cutMotions = 0;  ///< throws undone by the controllers' move limit, every creature
    int roundsNobodyAtGoal = 0;

    float botFinishRate() const { return rounds ? static_cast<float>(botFinished) / rounds : 0; }
    float opponentFinishRate() const {
        return opponentRounds ? static_cast<float>(opponentFinished) / opponentRounds : 0;
    }
    float botThrowsPerRound() const { return rounds ? static_cast<float>(botThrows) / rounds : 0; }
    float opponentThrowsPerRound() const {
        return opponentRounds ? static_cast<float>(opponentThrows) / opponentRounds : 0;
    }
    float meanRoundSeconds() const { return rounds ? static_cast<float>(roundSeconds / rounds) : 0; }
    float meanBotArrivalSeconds() const {
        return botFinished ? static_cast<float>(botArrivalSeconds / botFinished) : 0;
    }
    /// Every goal met.
    bool Meets(const BalanceGoals& goals) const;
};

/// The opponents of one kind of play ("easy", "hard", "basic", ...) on one level, or on all.
struct PlayBalance {
    int level = -1; ///< -1 for all levels
    std::string levelName;
    int rounds = 0; ///< opponent rounds: one per opponent of this play and round
    int finished = 0;
    int throws = 0;

    float finishRate() const { return rounds ? static_cast<float>(finished) / rounds : 0; }
    float throwsPerRound() const { return rounds ? static_cast<float>(throws) / rounds : 0; }
};

/// One kind of play: its figures over all levels and level by level.
struct PlayRows {
    std::string play;
    PlayBalance total;
    std::vector<PlayBalance> levels; ///< by level index
};

struct BalanceReport {
    std::vector<uint32_t> seeds;
    int gamesPerSeed = 0;
    int games = 0;
    int unfinishedGames = 0;
    BalanceGoals goals;
    std::vector<LevelBalance> levels; ///< by level index
    LevelBalance total;
    /// The opponents by how they play, in the order their kinds first appear (configuration order).
    std::vector<PlayRows> plays;
};

/// Folds the rounds of `games` (the bot is character 0, the opponents the others).
BalanceReport BuildBalanceReport(const std::vector<SimGame>& games, std::vector<uint32_t> seeds,
                                 int gamesPerSeed, BalanceGoals goals = {});

void WriteBalanceMarkdown(const BalanceReport& report, std::ostream& out);
void WriteBalanceJson(const BalanceReport& report, std::ostream& out);
void WriteBalanceSvg(const BalanceReport& report, std::ostream& out);

} // namespace Pobbin::Game
