// One physics step of a full level (Level2: floor, walls, bumpers, curved rails) with 8
// creatures rolling and bouncing, each running its controller's physics-step work (ground
// probe, ground alignment, movement and rest test), against a bare Bullet world of the same
// bodies and shapes stepped the same way (one step of 0.02 s, no substeps, 8 downward sphere
// sweeps that leave the caster out in the broad-phase filter). Reports our cost over Bullet's
// and heap allocations per step after warm-up, counting operator new and Bullet's allocator.
//
// The two worlds are stepped in turn from the same state of the creatures (the bare balls
// are put where ours are before each pair of steps), each step timed on its own, and compared
// by their p50 and p99 step times. Our step is the hub's physics-step event (the 8 controllers) followed by the physics
// world's step, as a frame with one physics step runs them; the whole frame (frame work of
// the controllers, tweens and the headless render registry included) is measured as well.
#include "bench/support/Statistics.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BareLevel.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenSystem.h"
#include "game/characters/Bumper.h"
#include "game/characters/KwimboController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using Pobbin::Game::Kwimbo::KwimboController;

constexpr float kStep = 0.02f;
constexpr int kWarmUp = 1500; // past the pair cache's high-water growth
constexpr int kCreatures = 8;
constexpr float kProbeRadius = 0.5f, kProbeLength = 1.6f;
const char* const kLevel = "Levels/SunnySteps";

/// Launch of creature k: spread over the lane, fast enough to keep bouncing for the whole run.
void Launch(int k, Vector3& position, Vector3& velocity) {
    const float a = 0.6f + k * 0.7f;
    position = {-3.0f + (k % 4) * 2.0f, 0.5f, 2.0f + (k / 4) * 14.0f};
    velocity = {9.0f * std::cos(a), 0.0f, 9.0f * std::sin(a)};
}

/// Creatures that lose little energy and never finish, so all 8 keep rolling through the run.
void MakeLively(KwimboController& c) {
    engine::Rigidbody* rb = c.body.Get();
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    engine::PhysicsMaterial m = rb->collider()->material();
    m.bounciness = benchsupport::kCreatureBounce;
    m.bounceCombine = engine::PhysicsMaterialCombine::Maximum;
    rb->collider()->SetMaterial(m);
}

// --- our level ----------------------------------------------------------------------------------

/// The frame beat the application manager gives the hub (the manager itself also reads
/// settings and the screen, which a bench has no use for).
struct Beat final : engine::Component {
    void Update() override { EventsManager::CastUpdate(); }
    void FixedUpdate() override { EventsManager::CastFixedUpdate(); }
};

struct OurLevel {
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
    engine::GameObject* level = nullptr;
    std::vector<KwimboController*> creatures;
    std::vector<Pobbin::Game::Interactive::Bumper*> bumpers;
    Beat* beat = nullptr;

    OurLevel() {
        Pobbin::Game::RegisterGameComponentTypes();
        // The systems a level uses exist before its first step, as the game's start-up makes them
        // (a bumper's punch would otherwise add the tween system during the step).
        world.GetOrAddSystem<engine::TweenSystem>();
        engine::GameObject& root = world.CreateObject("Root");
        root.SetActive(false);
        world.CreateObject("GameInfoManager", &root.transform())
            .AddComponent<Pobbin::Game::GameInfoManager>();
        engine::GameObject& scene = world.CreateObject("GameScene", &root.transform());
        auto& director =
            world.CreateObject("GameDirector", &root.transform()).AddComponent<Pobbin::Game::GameDirector>();
        director.gameScene = &scene;
        root.SetActive(true);
        director.SetEnabled(false); // it only holds the state here
        director.SetGameState(Structs::GameState::Game);
        // Never at rest: a rest would make a body kinematic (a rebuild) and leave fewer movers.
        Pobbin::Game::GameInfoManager::instance->gameplayParams.minDistToStop = -1.0f;
        auto made = engine::Template::Instantiate(kLevel, &scene.transform());
        if (!made) std::abort();
        level = made.object;
        level->GetComponentsInChildren(bumpers);
        // The bench measures rolling, not finishing: the goal's volumes go, as the bare level
        // leaves them out.
        std::vector<engine::Transform*> goals;
        for (std::vector<engine::Transform*> open{&level->transform()}; !open.empty();) {
            engine::Transform* t = open.back();
            open.pop_back();
            if (t->gameObject().tag == "Goal") goals.push_back(t);
            else open.insert(open.end(), t->children().begin(), t->children().end());
        }
        if (goals.empty()) std::abort(); // the level's goal is no longer found: fix the bench
        for (engine::Transform* g : goals)
            g->gameObject().SetActive(false);
        for (int k = 0; k < kCreatures; ++k) {
            auto c = engine::Template::Instantiate("Prefabs/KwimboAI", &scene.transform());
            if (!c) std::abort();
            auto* controller = c.object->GetComponent<KwimboController>();
            controller->kwimboData = std::make_shared<Pobbin::Game::KwimboData>(k + 1, "K", "", "");
            Vector3 p, v;
            Launch(k, p, v);
            engine::GameObject& spawn = world.CreateObject("Spawn", &scene.transform());
            spawn.transform().SetPosition(p);
            controller->Setup(spawn.transform());
            MakeLively(*controller);
            controller->body->SetVelocity(v);
            controller->input = {};
            controller->ThrowKwimbo(); // moving, with the velocity given above
            controller->body->SetVelocity(v);
            creatures.push_back(controller);
        }
    }
    void FixedStep() {
        Controllers();
        WorldStep();
    }
    /// The controllers' physics-step work (ground probe, alignment, turning, rest test).
    void Controllers() { EventsManager::CastFixedUpdate(); }
    void WorldStep() {
        physics.PreFixedStep(kStep);
        physics.FixedStep(kStep);
    }
    /// A whole frame with one physics step: the hub's frame and physics-step events (the
    /// controllers), tweens, the physics world and the headless render registry.
    void Frame() {
        if (!beat) beat = &world.CreateObject("Beat").AddComponent<Beat>();
        clock.Advance(kStep);
        world.Tick();
    }
    int BumperHits() const {
        int n = 0;
        for (const auto* b : bumpers)
            n += b->hitCount();
        return n;
    }
    int Moving() const {
        int n = 0;
        for (const KwimboController* c : creatures)
            n += c->isMoving();
        return n;
    }
};

// --- bare Bullet ----------------------------------------------------------------------------------

/// The same level's shapes and the same creatures as balls, directly in Bullet.
struct BareLevel {
    benchsupport::BareLevel level{kLevel, kProbeRadius};
    std::vector<btRigidBody*> balls;

    BareLevel() {
        if (!level.ok()) std::abort();
        for (int k = 0; k < kCreatures; ++k) {
            Vector3 p, v;
            Launch(k, p, v);
            balls.push_back(&level.AddCreature({p.x, p.y, p.z}, {v.x, v.y, v.z}));
        }
    }
    /// Puts each ball where our creature of the same number is, moving as it moves, so the next
    /// step of both worlds simulates the same moment: left alone the two runs drift apart (the
    /// controllers' take-off boost and respawns have no counterpart here) and would be
    /// compared on different contacts.
    void Follow(const std::vector<KwimboController*>& creatures) {
        for (size_t k = 0; k < balls.size(); ++k) {
            const engine::Rigidbody* rb = creatures[k]->body.Get();
            const Vector3 p = rb->position(), v = rb->velocity(), w = rb->angularVelocity();
            const engine::Quaternion q = rb->rotation();
            const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            btRigidBody& b = *balls[k];
            b.setWorldTransform(pose);
            b.setInterpolationWorldTransform(pose);
            b.setLinearVelocity({v.x, v.y, v.z});
            b.setAngularVelocity({w.x, w.y, w.z});
            b.setInterpolationLinearVelocity({v.x, v.y, v.z});
            b.setInterpolationAngularVelocity({w.x, w.y, w.z});
        }
    }
    void FixedStep() {
        WorldStep();
        Probes();
    }
    void WorldStep() { level.bare().Step(kStep); }
    void Probes() { benchmark::DoNotOptimize(level.bare().ProbeBalls(kProbeLength)); }
};

/// Per-step times of one world, in nanoseconds.
struct StepTimes {
    std::vector<double> ns;
    double Percentile(double p) const { return benchsupport::Percentile(ns, p); }
};

/// This thread's CPU time of `f`: on a loaded machine wall time would count the moments the
/// thread waited for a core.
template <class F> double TimeNs(F&& f) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return static_cast<double>(b.tv_sec - a.tv_sec) * 1e9 + static_cast<double>(b.tv_nsec - a.tv_nsec);
}

/// Steps both worlds together past the launches and the first contacts, untimed.
void WarmUp(OurLevel& ours, BareLevel& bare) {
    for (int i = 0; i < kWarmUp; ++i) {
        bare.Follow(ours.creatures);
        ours.FixedStep();
        bare.FixedStep();
    }
}

/// Runs the two, swapping which goes first on every call, so neither always runs with the
/// other's data in cache.
template <class A, class B> void InTurn(bool& aFirst, A&& a, B&& b) {
    if (aFirst) {
        a();
        b();
    } else {
        b();
        a();
    }
    aFirst = !aFirst;
}

/// Both worlds advanced one step each iteration, in alternating order so neither always runs
/// with the other's data in cache: step i of ours and step i of Bullet start from the same
/// poses and velocities of the creatures (Follow) and see the same load of the machine. Each
/// step is timed on its own.
void BM_InterleavedStep(benchmark::State& state) {
    OurLevel ours;
    BareLevel bare;
    WarmUp(ours, bare);
    const int hitsBefore = ours.BumperHits();
    StepTimes our, plain;
    our.ns.reserve(static_cast<size_t>(state.max_iterations));
    plain.ns.reserve(static_cast<size_t>(state.max_iterations));
    unsigned long long allocations = 0, bareAllocations = 0;
    bool oursFirst = true;
    benchsupport::TraceAllocationsFromHere();
    for (auto _ : state) {
        auto stepOurs = [&] {
            const auto before = benchsupport::AllocationCount();
            our.ns.push_back(TimeNs([&] { ours.FixedStep(); }));
            allocations += benchsupport::AllocationCount() - before;
        };
        auto stepBare = [&] {
            const auto before = benchsupport::AllocationCount();
            plain.ns.push_back(TimeNs([&] { bare.FixedStep(); }));
            bareAllocations += benchsupport::AllocationCount() - before;
        };
        bare.Follow(ours.creatures); // not timed
        InTurn(oursFirst, stepOurs, stepBare);
    }
    const double ourMean = std::accumulate(our.ns.begin(), our.ns.end(), 0.0) / our.ns.size();
    const double bareMean = std::accumulate(plain.ns.begin(), plain.ns.end(), 0.0) / plain.ns.size();
    const double ours50 = our.Percentile(0.5), ours99 = our.Percentile(0.99);
    const double bare50 = plain.Percentile(0.5), bare99 = plain.Percentile(0.99);
    state.counters["ours_p50_ns"] = ours50;
    state.counters["ours_p99_ns"] = ours99;
    state.counters["bare_p50_ns"] = bare50;
    state.counters["bare_p99_ns"] = bare99;
    state.counters["bare_mean_ns"] = bareMean;
    state.counters["ratio_p50"] = ours50 / bare50;
    state.counters["ratio_p99"] = ours99 / bare99;
    state.counters["ratio_mean"] = ourMean / bareMean;
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["bare_allocs_per_step"] =
        static_cast<double>(bareAllocations) / static_cast<double>(state.iterations());
    state.counters["bumper_hits"] = ours.BumperHits() - hitsBefore;
    state.counters["moving_creatures"] = ours.Moving();
}

/// Where the difference lies: the same interleaved steps with each world's two parts timed on
/// their own (ours: the controllers, probes included, then the world step; Bullet's: the step,
/// then the probes). Kept apart from BM_InterleavedStep, whose figures carry no extra clock
/// reads.
void BM_StepParts(benchmark::State& state) {
    OurLevel ours;
    BareLevel bare;
    WarmUp(ours, bare);
    StepTimes controllers, ourWorld, bareWorld, probes;
    for (StepTimes* t : {&controllers, &ourWorld, &bareWorld, &probes})
        t->ns.reserve(static_cast<size_t>(state.max_iterations));
    bool oursFirst = true;
    for (auto _ : state) {
        bare.Follow(ours.creatures);
        auto stepOurs = [&] {
            controllers.ns.push_back(TimeNs([&] { ours.Controllers(); }));
            ourWorld.ns.push_back(TimeNs([&] { ours.WorldStep(); }));
        };
        auto stepBare = [&] {
            bareWorld.ns.push_back(TimeNs([&] { bare.WorldStep(); }));
            probes.ns.push_back(TimeNs([&] { bare.Probes(); }));
        };
        InTurn(oursFirst, stepOurs, stepBare);
    }
    state.counters["controllers_p50_ns"] = controllers.Percentile(0.5);
    state.counters["our_world_p50_ns"] = ourWorld.Percentile(0.5);
    state.counters["bare_world_p50_ns"] = bareWorld.Percentile(0.5);
    state.counters["bare_probes_p50_ns"] = probes.Percentile(0.5);
}

/// A whole frame with one physics step, for what the rest of the frame adds.
void BM_OurLevelFrame(benchmark::State& state) {
    OurLevel scene;
    for (int i = 0; i < kWarmUp; ++i)
        scene.Frame();
    benchsupport::TraceAllocationsFromHere();
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state)
        scene.Frame();
    state.counters["allocs_per_step"] = static_cast<double>(benchsupport::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
}

constexpr int kMeasuredSteps = 5000;
BENCHMARK(BM_InterleavedStep)->Iterations(kMeasuredSteps)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepParts)->Iterations(kMeasuredSteps)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_OurLevelFrame)->Iterations(kMeasuredSteps)->Repetitions(5)->ReportAggregatesOnly(true);

/// Prints the usual table, then our cost over Bullet's per step: the medians over the
/// repetitions of each repetition's p50 and p99.
class LevelSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        auto c = [&](const char* name) { return CounterOf(runs, "BM_InterleavedStep", name); };
        std::printf("\nlevel step, 8 creatures with ground probes, stepped interleaved with bare Bullet, "
                    "thread CPU time (median of 5 repetitions of %d steps):\n",
                    kMeasuredSteps);
        std::printf("  p50: ours %.2f us, bare Bullet %.2f us, ratio %.3f (goal <= 1.15)\n",
                    c("ours_p50_ns") / 1000, c("bare_p50_ns") / 1000, c("ratio_p50"));
        std::printf("  p99: ours %.2f us, bare Bullet %.2f us, ratio %.3f (goal <= 1.5)\n",
                    c("ours_p99_ns") / 1000, c("bare_p99_ns") / 1000, c("ratio_p99"));
        std::printf("  mean ratio %.3f\n", c("ratio_mean"));
        auto part = [&](const char* name) { return CounterOf(runs, "BM_StepParts", name) / 1000; };
        std::printf("  by part, p50 of each (median of 3): our controllers with their probes %.2f us vs bare "
                    "probes %.2f us; our world step %.2f us vs bare step %.2f us\n",
                    part("controllers_p50_ns"), part("bare_probes_p50_ns"), part("our_world_p50_ns"),
                    part("bare_world_p50_ns"));
        const double frame = CpuTime(runs, "BM_OurLevelFrame");
        const double bare = c("bare_mean_ns");
        std::printf("whole frame with one physics step: ours %.2f us, ratio %.3f to the bare step's mean\n",
                    frame / 1000.0, bare > 0 ? frame / bare : 0.0);
        std::printf("heap allocations per step after warm-up (malloc included): step %.3f, frame %.3f, "
                    "bare Bullet %.3f (goal 0); creatures still moving: %.0f of 8\n",
                    c("allocs_per_step"), CounterOf(runs, "BM_OurLevelFrame", "allocs_per_step"),
                    c("bare_allocs_per_step"), c("moving_creatures"));
        std::printf("bumper hits in the measured %d steps: %.0f (each starts a punch tween)\n",
                    kMeasuredSteps, c("bumper_hits"));
        benchsupport::GoalRow("level step / bare Bullet, p50 per step, interleaved", c("ratio_p50"), 1.15,
                              "x", "median of 5");
        benchsupport::GoalRow("level step / bare Bullet, p99 per step, interleaved", c("ratio_p99"), 1.5, "x",
                              "median of 5");
        benchsupport::GoalRow("level step, allocations per step", c("allocs_per_step"), 0, "", "median of 5");
    }
};

} // namespace

int main(int argc, char** argv) {
    benchsupport::CountBulletAllocations();
    LevelSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
