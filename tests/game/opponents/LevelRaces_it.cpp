// Races on every shipped level as they are played: the game booted, a round started on the
// level with the shipped opponents, and (for the balance figures) the headless bot playing the
// player's creature through the pointer.
#include "RaceScene.h"

#include "engine/core/Time.h"
#include "game/core/EventsManager.h"
#include "game/core/LevelProgression.h"
#include "game/opponents/KwimboAIController.h"
#include "game/scenes/SimBot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using namespace race_test;
using State = Structs::GameState;

/// How long each creature has been in motion since its throw (seconds), the longest so far.
struct MotionClock {
    // Throw time by creature id. An entry exists only while that creature is in motion.
    std::map<int, double> since;
    double longest = 0;
    // The events keep this object's address, so it must stay in place until the destructor has
    // unsubscribed it; that is also why copying is deleted.
    MotionClock() {
        EventsManager::OnPlayerThrow.Subscribe(this, &MotionClock::Throw);
        EventsManager::OnPlayerStop.Subscribe(this, &MotionClock::Stop);
    }
    ~MotionClock() {
        EventsManager::OnPlayerThrow.Unsubscribe(this, &MotionClock::Throw);
        EventsManager::OnPlayerStop.Unsubscribe(this, &MotionClock::Stop);
    }
    MotionClock(const MotionClock&) = delete;
    // A second throw without a stop between them overwrites the time, so the clock restarts.
    void Throw(int id) { since[id] = engine::Time::timeAsDouble(); }
    // A stop without a recorded throw is ignored, for example when a creature comes to rest after
    // being placed.
    void Stop(int id) {
        if (auto it = since.find(id); it != since.end()) {
            longest = std::max(longest, engine::Time::timeAsDouble() - it->second);
            since.erase(it);
        }
    }
    /// Creatures still moving when the round ended count up to now.
    void Close() {
        for (const auto& [id, t] : since)
            longest = std::max(longest, engine::Time::timeAsDouble() - t);
        since.clear();
    }
};

// If the round does not end, only the level name and the longest motion are filled in and the rest
// keeps these defaults.
struct RoundResult {
    std::string level;
    bool ended = false;
    bool playerArrived = false;
    int opponentsArrived = 0;
    int opponents = 0;
    float firstArrival = -1; ///< round seconds of the first arrival, -1 when nobody arrived
    double longestMotion = 0;
    std::string detail; ///< each character's arrival time or end position
};

/// One round on `level` (index into the progression) with `seed`; the bot plays when asked.
RoundResult PlayRound(int level, uint32_t seed, bool withBot) {
    engine::HarnessOptions options;
    // The same seed drives the harness and the bot, so a round can be repeated from its level and
    // seed alone.
    options.seed = seed;
    engine::Harness h(options);
    GameDirector& director = Boot(h);
    SimBot* bot = nullptr;
    if (withBot) {
        bot = &h.world().CreateObject("SimBot").AddComponent<SimBot>();
        bot->Seed(seed);
    }
    // Created before the round starts, so that no throw is missed, and after the harness, so that
    // it unsubscribes before the game is torn down.
    MotionClock motion;
    director.StartGameAtLevel(level);
    RoundResult r;
    const LevelProgression::LevelData& data = *director.CurrentLevelData();
    // Copied, because the result outlives the harness and the level data belongs to the booted
    // game.
    r.level = data.levelName;
    // The first score board entry marks the end of the round. Ten seconds beyond the level's time
    // limit leave room for a round that runs out of time to be scored.
    r.ended = h.StepUntil([&] { return !director.scoreBoard().empty(); },
                          static_cast<float>(data.timeLimit) + 10.0f);
    // Must come before the longest motion is read; otherwise a creature still rolling at the end,
    // the very case of interest, would not count.
    motion.Close();
    r.longestMotion = motion.longest;
    if (!r.ended) return r;
    {
        const Kwimbo::PlayerController* p = director.player.Get();
        // One buffer serves every piece of text. Each is appended to the detail string before the
        // next overwrites it, and snprintf cuts off anything too long.
        char buf[160];
        const engine::Vector3 at = p ? p->transform().position() : engine::Vector3::zero();
        std::snprintf(buf, sizeof buf, "player at (%.1f %.1f %.1f) after %d/%d", at.x, at.y, at.z,
                      bot ? bot->launches() : 0, bot ? bot->gestures() : 0);
        r.detail = buf;
        for (Kwimbo::KwimboAIController* o : director.aiManager->AiControllers()) {
            const engine::Vector3 q = o->transform().position();
            std::snprintf(buf, sizeof buf, "; ai at (%.1f %.1f %.1f)", q.x, q.y, q.z);
            r.detail += buf;
        }
    }
    const std::vector<GameScore>& round = director.scoreBoard()[0];
    // The board has one score per character, and one of them is the player's.
    r.opponents = static_cast<int>(round.size()) - 1;
    for (const GameScore& s : round) {
        // Skipped before its time is looked at, so a character that did not arrive cannot become
        // the first arrival.
        if (!s.reachedGoal) continue;
        if (s.playerData.KwimboId == 0)
            r.playerArrived = true;
        else
            ++r.opponentsArrived;
        // The scores need not be sorted by time. A negative value means none so far: arrivals at
        // 14, 11 and 12 s give 14, then 11, then stay at 11.
        if (r.firstArrival < 0 || s.time < r.firstArrival) r.firstArrival = s.time;
    }
    return r;
}

// The progression can only be read after booting, so a throwaway game is started and just the
// number is kept.
int LevelCount() {
    engine::Harness probe;
    Boot(probe);
    return static_cast<int>(GameInfoManager::instance->levelProgression.levels.size());
}

// --- every shipped level: a seeded race that most opponents finish ----------------------------

class LevelRace : public ::testing::TestWithParam<int> {};

TEST_P(LevelRace, AtLeastTwoOfThreeOpponentsArriveAndNobodyRollsForever) {
    const int level = GetParam();
    // The parameter range is fixed when the tests are registered, before any level is loaded, so a
    // surplus index can only be detected here.
    if (level >= LevelCount()) GTEST_SKIP() << "no level " << level;
    // A fixed seed per level, 7003 for level 3, makes a failure repeatable. Without the bot nobody
    // steers the player's creature, so the figures are about the opponents.
    const RoundResult r = PlayRound(level, 7000u + static_cast<uint32_t>(level), false);
    ASSERT_TRUE(r.ended) << r.level << ": the round never ended";
    ASSERT_EQ(r.opponents, 3) << r.level;
    EXPECT_GE(r.opponentsArrived, 2) << r.level;
    EXPECT_LE(r.longestMotion, 15.0) << r.level << ": a creature stayed in motion";
}

// Level indices 1.. of the progression (the tutorial, index 0, has no opponents).
constexpr int kShippedLevels = 12;
// The end of Range is exclusive; adding one makes the indices run from 1 to 12.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelRace, ::testing::Range(1, kShippedLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(LevelRaceTable, CoversEveryShippedLevel) {
    // Guards the other direction from the skip above: a thirteenth playable level would otherwise
    // go unraced without any test failing.
    EXPECT_EQ(LevelCount() - 1, kShippedLevels) << "the race table must name every playable level";
}

// --- balance figures: KWIMBO_BALANCE_SEEDS=N [KWIMBO_BALANCE_LEVEL=i], also_run_disabled ------

TEST(LevelBalance, DISABLED_Figures) {
    const char* seedsText = std::getenv("KWIMBO_BALANCE_SEEDS");
    const int seeds = seedsText ? std::atoi(seedsText) : 20;
    const char* only = std::getenv("KWIMBO_BALANCE_LEVEL");
    const int levels = LevelCount();
    int failures = 0;
    for (int level = 1; level < levels; ++level) {
        if (only && std::atoi(only) != level) continue;
        int opp = 0, oppArrived = 0, bot = 0, nobody = 0, longMotion = 0, notEnded = 0;
        double longest = 0, first = 0;
        int firsts = 0;
        std::string name;
        for (int s = 1; s <= seeds; ++s) {
            const RoundResult r = PlayRound(level, static_cast<uint32_t>(s), true);
            name = r.level;
            if (std::getenv("KWIMBO_BALANCE_VERBOSE"))
                std::printf("  seed %d: bot %s, %d opponents, first %.1f s, %s\n", s, r.playerArrived ? "in" : "OUT",
                            r.opponentsArrived, r.firstArrival, r.detail.c_str());
            // The flags add as 0 or 1, so these sums are numbers of rounds.
            notEnded += !r.ended;
            opp += r.opponents;
            oppArrived += r.opponentsArrived;
            bot += r.playerArrived;
            // A round that never ended also has no first arrival, so it counts here as well as
            // under the rounds not ended.
            nobody += r.firstArrival < 0;
            longMotion += r.longestMotion > 15.0;
            longest = std::max(longest, r.longestMotion);
            // Only rounds with an arrival enter the average; the -1 of the others would pull it
            // down.
            if (r.firstArrival >= 0) {
                first += r.firstArrival;
                ++firsts;
            }
        }
        // With 20 seeds and three opponents there are 60 runs, so 42 arrivals give exactly the
        // required 70 %. The guard covers the case in which no round ended and no opponents were
        // counted.
        const double oppRate = opp ? 100.0 * oppArrived / opp : 0;
        const double botRate = 100.0 * bot / seeds;
        // Over 20 seeds, 95 % allows the bot to miss one round. The last three conditions allow no
        // exception at all.
        const bool ok = oppRate >= 70 && botRate >= 95 && nobody == 0 && longMotion == 0 && notEnded == 0;
        failures += !ok;
        std::printf("%-2d %-18s opponents %5.1f %%  bot %5.1f %%  nobody %d  moving>15s %d (longest %.1f s)  "
                    "first arrival %.1f s %s\n",
                    level, name.c_str(), oppRate, botRate, nobody, longMotion, longest,
                    firsts ? first / firsts : 0.0, ok ? "" : "  <-- short of the goals");
    }
    // Missing the balance goals is only reported, not failed: the table is there to be read while
    // tuning. The one expectation is that there is a playable level beside the tutorial.
    EXPECT_GE(levels, 2);
    std::printf("%d level(s) short of the goals\n", failures);
}

} // namespace
