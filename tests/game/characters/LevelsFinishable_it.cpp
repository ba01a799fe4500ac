// Every level can be finished: a creature launched from its spawn along a recorded sequence of
// throws (heading, force) reaches the goal. Also checks each level's authored parts.
#include "CharacterWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

namespace kwimbo_test {
namespace {

using engine::Vector3;

// Replays scripted throws in a CharacterWorld and judges a run by the goal events logged and the
// place where the creature ends up. Runs() holds the table shared by the parameterised finish test
// and the content test, and Play() turns one entry into a RunResult. The disabled recorder
// searches for throws with the same Play(), scores the misses with Remaining() and prints an entry
// in the table's form. Play() builds its own world on each call, so a longer sequence is replayed
// from its first throw.
struct Shot {
    float yaw;   ///< degrees, 0 = +Z
    float force; ///< fraction of the maximum
};

// Holds copies of positions and counts, because the world they come from is a local of Play() and
// is gone when the result is read.
struct RunResult {
    bool reachedGoal = false;
    int shotsTaken = 0;
    int goalEvents = 0;
    Vector3 end;
    std::vector<Vector3> objectives;
};

/// Loads `level`, puts a creature on spawn 0 and plays `shots`, each once the creature may shoot.
RunResult Play(const std::string& level, const std::vector<Shot>& shots, int spawn = 0) {
    RunResult r;
    CharacterWorld w;
    EventLog log;
    LevelStage& stage = w.LoadLevel(level);
    for (const auto& o : stage.objectives)
        r.objectives.push_back(o->transform().position());
    KwimboController& c = w.Spawn(0, "Prefabs/KwimboPlayer");
    c.Setup(stage.kwimboSpawns[static_cast<size_t>(spawn)]->transform());
    for (const Shot& s : shots) {
        // The goal is part of the condition so that a creature that has scored doesn't have to
        // become ready again before the wait ends. A timeout stops the sequence and leaves
        // shotsTaken below the number of shots.
        if (!w.h.StepUntil([&] { return c.CanShot() || log.goals[0] > 0; }, 20.0f)) break;
        if (log.goals[0] > 0) break;
        CharacterWorld::Throw(c, s.yaw, s.force);
        ++r.shotsTaken;
    }
    w.h.StepUntil([&] { return log.goals[0] > 0 || c.CanShot(); }, 20.0f);
    // Runs on for half a second so that a second goal event from the same finish is still counted;
    // the test expects exactly one.
    w.h.StepSeconds(0.5f);
    r.reachedGoal = log.goals[0] > 0;
    r.goalEvents = log.goals[0];
    r.end = c.transform().position();
    return r;
}

struct LevelRun {
    const char* level;
    std::vector<Shot> shots;
};

// The function-local static is built on the first call, so the suite instantiation below finds a
// finished table whatever the order of static initialisation.
const std::vector<LevelRun>& Runs() {
    static const std::vector<LevelRun> runs = {
#include "LevelThrows.inc"
    };
    return runs;
}

class LevelFinishable : public ::testing::TestWithParam<LevelRun> {};

TEST_P(LevelFinishable, RecordedThrowsReachTheGoal) {
    const LevelRun& run = GetParam();
    const RunResult r = Play(run.level, run.shots);
    EXPECT_TRUE(r.reachedGoal) << run.level << " ended at (" << r.end.x << ", " << r.end.y << ", " << r.end.z
                               << ") after " << r.shotsTaken << " throws";
    EXPECT_EQ(r.goalEvents, r.reachedGoal ? 1 : 0);
    // The count also falls short when a wait in Play() times out, so a mismatch together with a
    // missed goal points to a creature that never became ready.
    EXPECT_EQ(r.shotsTaken, static_cast<int>(run.shots.size())) << "the goal came before the last throw";
}

// Googletest wants parameter names that are unique and made of letters, digits and underscores, so
// the level names in the table must keep to that.
INSTANTIATE_TEST_SUITE_P(Levels, LevelFinishable, ::testing::ValuesIn(Runs()),
                         [](const auto& info) { return std::string(info.param.level); });

TEST(LevelContent, EveryLevelHasSpawnsObjectivesAGoalAndTogetherEveryKindOfObject) {
    // Tags and counts gather over all levels, while the goal flag restarts for each one: a bumper
    // in a single level is enough, but a goal is needed in every level.
    std::set<std::string> tags;
    int blocks = 0, walls = 0, water = 0;
    for (const LevelRun& run : Runs()) {
        CharacterWorld w;
        LevelStage& stage = w.LoadLevel(run.level);
        EXPECT_GE(stage.kwimboSpawns.size(), 4u) << run.level;
        EXPECT_GE(stage.objectives.size(), 2u) << run.level;
        EXPECT_GE(stage.cameraObjectives.size(), 1u) << run.level;
        bool goal = false;
        // Depth-first walk of the stage's transform tree with an explicit stack; the root itself
        // is examined too.
        std::vector<engine::Transform*> open{&stage.transform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            engine::GameObject& go = t->gameObject();
            tags.insert(go.tag);
            goal = goal || go.tag == "Goal";
            blocks += go.GetComponent<Pobbin::Game::Interactive::Block>() != nullptr;
            walls += go.GetComponent<Pobbin::Game::Interactive::Wall>() != nullptr;
            if (auto* p = go.GetComponent<Pobbin::Game::PrimitiveBody>(); p && p->shape == "Water") ++water;
            for (engine::Transform* child : t->children())
                open.push_back(child);
        }
        EXPECT_TRUE(goal) << run.level;
    }
    for (const char* tag : {"SmallTrampoline", "BigTrampoline", "Bumper", "Platform", "Goal"})
        EXPECT_TRUE(tags.count(tag)) << tag;
    EXPECT_GT(blocks, 0);
    EXPECT_GT(walls, 0);
    EXPECT_GT(water, 0);
}

// --- recording: KWIMBO_RECORD_LEVEL=<name> with --gtest_also_run_disabled_tests --------------

/// Path length still to go from `p` along the objectives to the last one.
float Remaining(Vector3 p, const std::vector<Vector3>& o) {
    float best = std::numeric_limits<float>::max();
    // Takes objective k as the next one to reach and adds the legs after it. With objectives at z
    // = 10 and 20 and p at z = 12, k = 0 gives 2 + 10 = 12 and k = 1 gives 8, so the result is 8.
    // An empty list returns the float maximum.
    for (size_t k = 0; k < o.size(); ++k) {
        float d = (p - o[k]).magnitude();
        for (size_t j = k; j + 1 < o.size(); ++j)
            d += (o[j + 1] - o[j]).magnitude();
        best = std::min(best, d);
    }
    return best;
}

TEST(LevelRecording, DISABLED_GreedyThrows) {
    const char* level = std::getenv("KWIMBO_RECORD_LEVEL");
    if (!level) GTEST_SKIP() << "set KWIMBO_RECORD_LEVEL";
    std::vector<Shot> shots;
    for (int n = 0; n < 8; ++n) {
        Shot best{0, 0};
        float bestScore = std::numeric_limits<float>::max();
        // 37 headings times 6 forces make 222 full runs for one added throw. The throws already
        // chosen stay fixed, so the search never goes back on an earlier choice.
        for (float yaw = -90; yaw <= 90; yaw += 5)
            for (float force : {0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.0f}) {
                std::vector<Shot> tryShots = shots;
                tryShots.push_back({yaw, force});
                const RunResult r = Play(level, tryShots);
                // Distances can't be negative, so -1 beats any miss. With the strict comparison
                // below, the first of several equal scores wins.
                const float score = r.reachedGoal ? -1.0f : Remaining(r.end, r.objectives);
                if (score < bestScore) {
                    bestScore = score;
                    best = {yaw, force};
                }
            }
        shots.push_back(best);
        std::printf("%s after %d: yaw %g force %g score %g\n", level, n + 1, best.yaw, best.force, bestScore);
        if (bestScore < 0) break;
    }
    // Prints the throws as a nested initialiser for one LevelRun, ready for the table that Runs()
    // includes.
    std::printf("{\"%s\", {", level);
    for (const Shot& s : shots)
        std::printf("{%g, %g}, ", s.yaw, s.force);
    std::printf("}},\n");
    EXPECT_TRUE(!shots.empty());
}

} // namespace
} // namespace kwimbo_test
