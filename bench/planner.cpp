// Per-frame cost of planning: 7 planning opponents on a shipped level (the game booted, a
// round started), each frame all 7 asking their planner for a throw, every plan followed by the
// next at once (no thinking delay, the game's clock held still, so they never stop planning),
// beside one step of a bare Bullet world of the same level with 8 rolling balls, timed in the
// same frames. Reports the worst, p99 and median planning time of a frame (the budget is 2 ms a
// frame on this machine), the bare step's median and their ratio, and heap allocations per
// frame after warm-up.
#include "bench/support/Statistics.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BareLevel.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/app/Harness.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScratch.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelProgression.h"
#include "game/core/LevelStage.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/opponents/KwimboAIController.h"
#include "game/opponents/KwimboPlannerAI.h"
#include "game/scenes/GameScenes.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace Pobbin::Game;
using engine::Vector3;

// The bare name is matched against the game's level list, while the bare Bullet copy adds
// "Levels/" in front of it to load the same level.
constexpr const char* kLevelName = "SunnySteps";
constexpr int kPlanners = 7;
constexpr int kBareBalls = 8;
constexpr int kWarmUpFrames = 900;
// 2 ms in nanoseconds, the unit ThreadNs returns; the summary divides both by 1e6 to print
// milliseconds.
constexpr double kBudgetNs = 2.0e6;

/// This thread's CPU time of `f`, in nanoseconds: on a shared machine wall time would count the
/// moments the thread waited for a core.
template <class F> double ThreadNs(F&& f) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    // The nanosecond difference may be negative and the seconds term makes up for it: from 1 s
    // 900000000 ns to 2 s 100000000 ns gives 1e9 - 8e8 = 2e8 ns.
    return static_cast<double>(b.tv_sec - a.tv_sec) * 1e9 + static_cast<double>(b.tv_nsec - a.tv_nsec);
}

using benchsupport::Percentile;

/// The booted game with a round on the level under way and every creature at rest.
struct Race {
    // Declared first so that it is destroyed last: director and the inputs refer to objects of its
    // world.
    engine::Harness harness;
    GameDirector* director = nullptr;
    // Entry 0 is the player's; the opponents follow in the order of AiControllers().
    std::vector<AI::KwimboAIInputData> inputs; ///< the player's and each opponent's

    // Boots the game, starts the round and waits until everyone can shoot, then gathers the
    // planners' inputs. The order matters, since each stage reads objects the one before it
    // created. A stage that fails aborts the process, so no figures come from a half-started game.
    Race() {
        engine::World& world = harness.world();
        RegisterGameScenes(world);
        if (!world.LoadScene(BootSceneName)) std::abort();
        // Both managers must exist and the boot scene must be gone before the code below uses
        // their instances.
        if (!harness.StepUntil(
                [&] {
                    return GameDirector::instance && PlayerManager::instance &&
                           !world.GetSceneByName(BootSceneName).isLoaded;
                },
                30.0f))
            std::abort();
        PlayerManager::instance->tutorialCompleted = true;
        director = GameDirector::instance;
        const auto& levels = GameInfoManager::instance->levelProgression.levels;
        // -1 stands for not found, as 0 is a valid index.
        int level = -1;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].levelName == kLevelName) level = static_cast<int>(i);
        if (level < 0) std::abort();
        // The round's own opponents only stand there: the bench's planners do the planning.
        for (KwimboAIConfiguration& c : GameInfoManager::instance->gameplayParams.aiConfigurations) c.aiName = "None";
        // Started only after the configurations above are changed, so the round is set up with
        // them.
        director->StartGameAtLevel(level);
        const auto opponents = director->aiManager->AiControllers();
        Kwimbo::PlayerController& player = *director->player;
        // Everyone must be ready at the same check: a single creature that can't shoot yet keeps
        // the game stepping.
        if (!harness.StepUntil(
                [&] {
                    if (!player.CanShot()) return false;
                    for (const Kwimbo::KwimboAIController* o : opponents)
                        if (!o->CanShot()) return false;
                    return true;
                },
                10.0f))
            std::abort();
        const auto* objectives = &director->CurrentLevelStage()->objectives;
        // The player's input is put together by hand, body included, whereas the opponents get
        // theirs from the AI manager. The objectives are passed by pointer and belong to the
        // current stage.
        AI::KwimboAIInputData mine(AI::KwimboAIData(player), objectives);
        mine.body = player.body.Get();
        inputs.push_back(mine);
        for (const Kwimbo::KwimboAIController* o : opponents) inputs.push_back(director->aiManager->GetInputData(*o));
        // Stopped only now, because the waits above need game time to pass. The scale is static
        // and outlives this object, so each benchmark sets it back to 1 at its end; otherwise the
        // next Race in the process would boot with time stopped.
        engine::Time::SetTimeScale(0.0f);
    }
};

void BM_PlanningFrame(benchmark::State& state) {
    Race race;
    // A copy, so clearing the thinking delay below leaves the game's own parameters alone.
    KwimboAIDifficulty hard;
    for (const KwimboAIDifficulty& d : GameInfoManager::instance->gameplayParams.aiDifficulties)
        if (d.name == "hard") hard = d;
    hard.thinkingDelay = 0;
    std::vector<std::unique_ptr<AI::KwimboPlannerAI>> planners;
    for (int k = 0; k < kPlanners; ++k) planners.push_back(std::make_unique<AI::KwimboPlannerAI>(hard));

    benchsupport::BareLevel bare(std::string("Levels/") + kLevelName, 0.5f);
    if (!bare.ok()) std::abort();
    // Two rows of four, each ball launched at speed 6 in its own direction. For k = 5: x = -3 + 1
    // * 2 = -1, z = 2 + 1 * 6 = 8, angle 0.6 + 3.5 = 4.1 rad.
    for (int k = 0; k < kBareBalls; ++k)
        bare.AddCreature(btVector3(-3.0f + static_cast<float>(k % 4) * 2.0f, 0.5f, 2.0f + static_cast<float>(k / 4) * 6.0f),
                         btVector3(6.0f * std::cos(0.6f + 0.7f * k), 0, 6.0f * std::sin(0.6f + 0.7f * k)));

    int throws = 0;
    // One frame's planning. A result with positive shotForce counts as a finished plan and adds 1
    // to throws. The modulo shares the inputs out when there are fewer than planners: with 3
    // inputs, planner 5 takes input 2.
    auto plan = [&] {
        for (int k = 0; k < kPlanners; ++k)
            throws += planners[static_cast<size_t>(k)]->ProcessAI(race.inputs[static_cast<size_t>(k) % race.inputs.size()])
                          .shotForce > 0;
    };
    // Runs the same three steps in the same order as the measured loop.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        plan();
        bare.bare().Step(0.02f);
        race.harness.Step();
    }

    std::vector<double> planning, bareStep;
    // Reserved up front because the push_back into planning falls inside the allocation count,
    // where growth of the vector would be charged to the planners.
    planning.reserve(static_cast<size_t>(state.max_iterations));
    bareStep.reserve(static_cast<size_t>(state.max_iterations));
    long steps = 0;
    // Starts at minus the totals so far; adding the final totals after the loop leaves only the
    // measured steps. Totals of 300 before and 410 after give 110.
    for (const auto& p : planners) steps -= p->stepsPredicted();
    const int throwsBefore = throws;
    unsigned long long allocations = 0;
    benchsupport::TraceAllocationsFromHere();
    for (auto _ : state) {
        const auto before = benchsupport::AllocationCount();
        planning.push_back(ThreadNs(plan));
        // Closed before the bare step and the game's own step, so neither adds to the count.
        allocations += benchsupport::AllocationCount() - before;
        bareStep.push_back(ThreadNs([&] { bare.bare().Step(0.02f); }));
        race.harness.Step();
    }
    for (const auto& p : planners) steps += p->stepsPredicted();
    const double frames = static_cast<double>(state.iterations());
    // Needs at least one sample, which the fixed iteration count provides.
    state.counters["planning_worst_ns"] = *std::max_element(planning.begin(), planning.end());
    state.counters["planning_p99_ns"] = Percentile(planning, 0.99);
    state.counters["planning_p50_ns"] = Percentile(planning, 0.5);
    state.counters["bare_step_p50_ns"] = Percentile(bareStep, 0.5);
    // The ratio of the two medians, not the median of per-frame ratios.
    state.counters["ratio_p50"] = Percentile(planning, 0.5) / Percentile(bareStep, 0.5);
    state.counters["steps_per_frame"] = static_cast<double>(steps) / frames;
    // Counts 60 frames as a second: 1200 frames are 20 s, so 50 plans would give 2.5.
    state.counters["plans_per_second"] = (throws - throwsBefore) / (frames / 60.0);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    engine::Time::SetTimeScale(1.0f);
}

/// Copying the level into a scratch world, which each planner does once a level.
void BM_ScratchCopy(benchmark::State& state) {
    Race race;
    engine::PhysicsWorld& live = engine::PhysicsWorld::Of(race.harness.world());
    size_t colliders = 0;
    for (auto _ : state) {
        // The scratch world goes away at the end of each pass, so the time includes destroying it
        // as well as copying.
        auto scratch = engine::PhysicsScratch::Create(live);
        colliders = scratch->colliderCount();
        benchmark::DoNotOptimize(scratch.get());
    }
    state.counters["colliders"] = static_cast<double>(colliders);
    engine::Time::SetTimeScale(1.0f);
}
// The summary divides this time by 1e3 to print milliseconds, so the unit and that divisor must
// change together.
BENCHMARK(BM_ScratchCopy)->Unit(benchmark::kMicrosecond);

constexpr int kMeasuredFrames = 1200;
// The summary's "median of 3" texts are written out by hand and must follow the repetitions set
// here.
BENCHMARK(BM_PlanningFrame)->Iterations(kMeasuredFrames)->Repetitions(3)->ReportAggregatesOnly(true);

class PlannerSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        // Counters are found by name, so these strings must match the ones BM_PlanningFrame sets.
        auto c = [&](const char* name) { return CounterOf(runs, "BM_PlanningFrame", name); };
        std::printf("\nplanning, %d planning opponents on %s, thread CPU time per frame (median of 3 runs of %d "
                    "frames):\n",
                    kPlanners, kLevelName, kMeasuredFrames);
        std::printf("  worst %.3f ms, p99 %.3f ms, median %.3f ms (budget %.1f ms a frame)\n",
                    c("planning_worst_ns") / 1e6, c("planning_p99_ns") / 1e6, c("planning_p50_ns") / 1e6,
                    kBudgetNs / 1e6);
        std::printf("  bare Bullet step of the level with %d balls: median %.2f us; planning frame / bare step "
                    "%.1f x\n",
                    kBareBalls, c("bare_step_p50_ns") / 1e3, c("ratio_p50"));
        std::printf("  %.0f predicted steps a frame, %.1f plans finished a second, %.3f heap allocations a frame\n",
                    c("steps_per_frame"), c("plans_per_second"), c("allocs_per_frame"));
        std::printf("  copying the level into a scratch world (once a level and planner): %.3f ms, %.0f colliders\n",
                    CpuTime(runs, "BM_ScratchCopy") / 1e3, CounterOf(runs, "BM_ScratchCopy", "colliders"));
        // The worst frame, not the median, is held against the budget; the two FigureRow lines
        // carry no goal.
        benchsupport::GoalRow("planning, worst frame, 7 planners", c("planning_worst_ns") / 1e6, kBudgetNs / 1e6,
                              "ms", "median of 3");
        benchsupport::FigureRow("planning, median frame, 7 planners", c("planning_p50_ns") / 1e6, "ms",
                                "median of 3");
        benchsupport::FigureRow("planning median frame / bare Bullet step", c("ratio_p50"), "x", "median of 3");
        benchsupport::GoalRow("planning, allocations per frame", c("allocs_per_frame"), 0, "", "median of 3");
    }
};

} // namespace

int main(int argc, char** argv) {
    // Comes before any benchmark builds a world, so Bullet's allocations are counted from the
    // start.
    benchsupport::CountBulletAllocations();
    PlannerSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
