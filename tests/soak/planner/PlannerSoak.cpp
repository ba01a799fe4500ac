// Long sweeps of the planning opponents over every shipped level and many seeds (label soak):
// how often each difficulty reaches the goal and in how many throws, against the basic policy.
#include "../../game/opponents/RaceScene.h"

#include "game/core/EventsManager.h"
#include "game/core/LevelProgression.h"
#include "game/opponents/KwimboAIController.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace race_test;

constexpr const char* kPlanner = "Pobbin.Game.AI.KwimboPlannerAI";
constexpr const char* kBasic = "Pobbin.Game.AI.KwimboBasicAI";

KwimboAIConfiguration Config(const char* policy, const char* difficulty = "") {
    KwimboAIConfiguration c;
    c.aiName = policy;
    c.difficulty = difficulty;
    return c;
}

// Throws in the current round by opponent id; global because the subscribed handler is a plain
// function with no state of its own.
std::map<int, int> g_throws;
void CountThrow(int id) {
    ++g_throws[id];
}

// The defaults stand for a round that never ended: not arrived, no time, no throws.
struct OpponentRound {
    bool arrived = false;
    float time = 0;
    int throws = 0;
};

/// One round on `level` with `seed` and these opponents (ids 1, 2, ... in order).
std::vector<OpponentRound> PlayRound(int level, uint32_t seed, const std::vector<KwimboAIConfiguration>& opponents) {
    engine::HarnessOptions options;
    options.seed = seed;
    engine::Harness h(options);
    GameDirector& director = Boot(h);
    GameInfoManager::instance->gameplayParams.aiConfigurations = opponents;
    g_throws.clear();
    EventsManager::OnPlayerThrow.Subscribe(&CountThrow);
    director.StartGameAtLevel(level);
    const float limit = static_cast<float>(director.CurrentLevelData()->timeLimit);
    // Waits for the first score board, giving up ten seconds after the level's own time limit.
    const bool ended = h.StepUntil([&] { return !director.scoreBoard().empty(); }, limit + 10.0f);
    // Comes before the early return, so a round that never ends leaves no subscription behind for
    // the next one.
    EventsManager::OnPlayerThrow.Unsubscribe(&CountThrow);
    std::vector<OpponentRound> out(opponents.size());
    if (!ended) return out;
    for (const GameScore& s : director.scoreBoard()[0]) {
        const int id = s.playerData.KwimboId;
        // Ids start at 1 and index `out` from 0, so id 2 fills out[1]; scores with other ids are
        // skipped.
        if (id < 1 || id > static_cast<int>(out.size())) continue;
        out[id - 1] = {s.reachedGoal, s.time, g_throws[id]};
    }
    return out;
}

// The tests run from 1 to below this count, so a list of 11 entries plays levels 1 to 10.
int Levels() {
    engine::Harness probe;
    Boot(probe);
    return static_cast<int>(GameInfoManager::instance->levelProgression.levels.size());
}

int Seeds() {
    const char* text = std::getenv("KWIMBO_PLANNER_SEEDS");
    // Unset gives 20 seeds; text that is no number reads as 0 and is raised to 1.
    return text ? std::max(1, std::atoi(text)) : 20;
}

// Sums over rounds; throws count whether or not the goal was reached, and both averages are 0
// before the first round.
struct Tally {
    int rounds = 0, arrived = 0, throws = 0;
    void Add(const OpponentRound& r) {
        ++rounds;
        arrived += r.arrived;
        throws += r.throws;
    }
    double rate() const { return rounds ? static_cast<double>(arrived) / rounds : 0; }
    double meanThrows() const { return rounds ? static_cast<double>(throws) / rounds : 0; }
};

// Both policies play the same level and seeds, one at a time. With 20 seeds, the 0.95 bound allows
// one missed goal per level, as 19 / 20 still passes.
TEST(PlannerSoak, HardPlannersFinishNearlyEveryRoundInFewerThrowsThanTheBasicPolicy) {
    const int seeds = Seeds();
    for (int level = 1; level < Levels(); ++level) {
        Tally hard, basic;
        for (int s = 1; s <= seeds; ++s) {
            for (const OpponentRound& r : PlayRound(level, 500u + s, {Config(kPlanner, "hard")})) hard.Add(r);
            for (const OpponentRound& r : PlayRound(level, 500u + s, {Config(kBasic)})) basic.Add(r);
        }
        std::printf("level %2d  hard %5.1f %% %5.2f throws   basic %5.1f %% %5.2f throws\n", level,
                    100 * hard.rate(), hard.meanThrows(), 100 * basic.rate(), basic.meanThrows());
        EXPECT_GE(hard.rate(), 0.95) << "level " << level;
        EXPECT_LT(hard.meanThrows(), basic.meanThrows()) << "level " << level;
    }
}

TEST(PlannerSoak, AnEasyPlannerLosesToAHardOne) {
    const int seeds = Seeds();
    int hardAhead = 0, easyAhead = 0;
    for (int level = 1; level < Levels(); ++level) {
        for (int s = 1; s <= seeds; ++s) {
            const auto r = PlayRound(level, 900u + s, {Config(kPlanner, "easy"), Config(kPlanner, "hard")});
            const OpponentRound& easy = r[0];
            const OpponentRound& hard = r[1];
            // Arriving beats not arriving, then the shorter time wins; equal times, or neither
            // arriving, count for no one.
            const bool hardWins = hard.arrived && (!easy.arrived || hard.time < easy.time);
            const bool easyWins = easy.arrived && (!hard.arrived || easy.time < hard.time);
            hardAhead += hardWins;
            easyAhead += easyWins;
        }
    }
    std::printf("hard ahead in %d rounds, easy ahead in %d\n", hardAhead, easyAhead);
    // Strictly more than double: 10 easy wins need at least 21 hard ones.
    EXPECT_GT(hardAhead, 2 * easyAhead);
}

} // namespace
