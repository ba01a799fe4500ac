// One physics step of a level-like scene (51 static boxes, 8 rolling spheres, 8 downward
// sphere casts as ground probes) through our physics layer, against a bare Bullet world of
// the same bodies and shapes stepped the same way (one step of 0.02 s, no substeps; probes
// that leave the caster out in the broad-phase filter). Reports our cost over Bullet's and
// heap allocations per step after warm-up, counting both operator new and Bullet's allocator.
#include "engine/physics/Physics.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BareBulletWorld.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/core/Core.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmUp = 300;
constexpr float kProbeRadius = 0.5f, kProbeLength = 1.6f;
/// Bullet multiplies the two frictions; this gives the 0.6 our default materials average to.
const float kBareFriction = std::sqrt(0.6f);

// --- the scene, as data ------------------------------------------------------------------------

struct BoxDesc {
    engine::Vector3 center, size;
    engine::Quaternion rotation;
};
struct SphereDesc {
    engine::Vector3 position, velocity;
};

/// 45 floor tiles, 4 walls and 2 ramps; 8 spheres launched across the floor.
void Level(std::vector<BoxDesc>& boxes, std::vector<SphereDesc>& spheres) {
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 5; ++j)
            boxes.push_back(
                {{-16.0f + i * 4.0f, -0.5f, -8.0f + j * 4.0f}, {4, 1, 4}, engine::Quaternion::identity()});
    boxes.push_back({{0, 1, -10.5f}, {36, 2, 1}, engine::Quaternion::identity()});
    boxes.push_back({{0, 1, 10.5f}, {36, 2, 1}, engine::Quaternion::identity()});
    boxes.push_back({{-18.5f, 1, 0}, {1, 2, 20}, engine::Quaternion::identity()});
    boxes.push_back({{18.5f, 1, 0}, {1, 2, 20}, engine::Quaternion::identity()});
    boxes.push_back({{-6, 0.2f, 4}, {4, 0.4f, 3}, engine::Quaternion::Euler(0, 0, 12)});
    boxes.push_back({{7, 0.2f, -4}, {4, 0.4f, 3}, engine::Quaternion::Euler(10, 30, 0)});
    for (int k = 0; k < 8; ++k) {
        const float a = k * 0.785398f;
        spheres.push_back({{-12.0f + k * 3.2f, 0.5f, -6.0f + (k % 4) * 4.0f},
                           {6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a)}});
    }
}

// --- our layer --------------------------------------------------------------------------------

struct OurScene {
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(world);
    std::vector<engine::GameObject*> balls;

    OurScene() {
        std::vector<BoxDesc> boxes;
        std::vector<SphereDesc> spheres;
        Level(boxes, spheres);
        for (const BoxDesc& b : boxes) {
            engine::GameObject& go = world.CreateObject("Box");
            go.transform().SetPositionAndRotation(b.center, b.rotation);
            go.AddComponent<engine::BoxCollider>(b.size);
        }
        for (const SphereDesc& s : spheres) {
            engine::GameObject& go = world.CreateObject("Ball");
            go.transform().SetPosition(s.position);
            go.AddComponent<engine::SphereCollider>(0.5f);
            go.AddComponent<engine::Rigidbody>().SetVelocity(s.velocity);
            balls.push_back(&go);
        }
    }
    int Step(bool probes) {
        physics.PreFixedStep(kStep);
        physics.FixedStep(kStep);
        if (!probes) return 0;
        int grounded = 0;
        engine::RaycastHit hit;
        for (engine::GameObject* b : balls)
            grounded += physics.SphereCast(b->transform().position(), kProbeRadius, engine::Vector3::down(),
                                           hit, kProbeLength, engine::LayerMask::AllLayers);
        return grounded;
    }
};

// --- bare Bullet --------------------------------------------------------------------------------

struct BareScene {
    benchsupport::BareBulletWorld bare{kProbeRadius};

    BareScene() {
        // The same solver settings our layer uses.
        bare.world().getSolverInfo().m_erp2 = 0.8f;
        bare.world().getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        std::vector<BoxDesc> boxes;
        std::vector<SphereDesc> spheres;
        Level(boxes, spheres);
        for (const BoxDesc& b : boxes)
            bare.AddStatic(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f),
                           btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                                       btVector3(b.center.x, b.center.y, b.center.z)),
                           kBareFriction);
        // Angular drag 0.05 at a 0.02 s step, as our default body has.
        const float angularDamping = 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep);
        for (const SphereDesc& s : spheres)
            bare.AddBall(0.5f, btVector3(s.position.x, s.position.y, s.position.z),
                         btVector3(s.velocity.x, s.velocity.y, s.velocity.z), kBareFriction, 0,
                         angularDamping);
    }
    int Step(bool probes) {
        bare.Step(kStep);
        return probes ? bare.ProbeBalls(kProbeLength) : 0;
    }
};

template <class Scene> void RunStep(benchmark::State& state) {
    Scene scene;
    const bool probes = state.range(0) != 0;
    for (int i = 0; i < kWarmUp; ++i)
        benchmark::DoNotOptimize(scene.Step(probes));
    benchsupport::TraceAllocationsFromHere();
    const auto before = benchsupport::AllocationCount();
    long grounded = 0;
    for (auto _ : state)
        grounded += scene.Step(probes);
    const auto allocations = benchsupport::AllocationCount() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["grounded_probes"] =
        benchmark::Counter(static_cast<double>(grounded) / static_cast<double>(state.iterations()));
}

void BM_OurPhysicsStep(benchmark::State& state) {
    RunStep<OurScene>(state);
}
void BM_BareBulletStep(benchmark::State& state) {
    RunStep<BareScene>(state);
}

// A fixed number of steps, so both simulate the same stretch of the level. Argument 1: with
// the 8 ground probes (the measure), 0: the step alone.
BENCHMARK(BM_OurPhysicsStep)->Arg(1)->Arg(0)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareBulletStep)->Arg(1)->Arg(0)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(true);

/// Prints the usual table, then our step time over Bullet's.
class StepSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        std::printf("\n");
        for (const char* arg : {"1", "0"}) {
            const double ours = CpuTime(runs, std::string("BM_OurPhysicsStep/") + arg);
            const double bare = CpuTime(runs, std::string("BM_BareBulletStep/") + arg);
            std::printf("%-24s ours %7.2f us, bare Bullet %7.2f us, ratio %.3f%s\n",
                        arg[0] == '1' ? "step + 8 ground probes:" : "step alone:", ours / 1000.0,
                        bare / 1000.0, bare > 0 ? ours / bare : 0.0, arg[0] == '1' ? " (goal < 1.3)" : "");
        }
        std::printf("heap allocations per step after warm-up: ours %.3f, bare Bullet %.3f (goal 0)\n",
                    CounterOf(runs, "BM_OurPhysicsStep/1", "allocs_per_step"),
                    CounterOf(runs, "BM_BareBulletStep/1", "allocs_per_step"));
        const double ours = CpuTime(runs, "BM_OurPhysicsStep/1"), bare = CpuTime(runs, "BM_BareBulletStep/1");
        benchsupport::GoalRow("physics step + 8 probes / bare Bullet", ours / bare, 1.3, "x",
                              "median of 5, interleaved");
        benchsupport::GoalRow("physics step, allocations per step",
                              CounterOf(runs, "BM_OurPhysicsStep/1", "allocs_per_step"), 0, "",
                              "median of 5");
    }
};

} // namespace

int main(int argc, char** argv) {
    benchsupport::CountBulletAllocations();
    StepSummary reporter;
    // Repetitions of ours and of bare Bullet interleaved, so on a loaded machine both see the
    // same moments and the ratio compares like with like.
    return benchsupport::RunWithReporter(argc, argv, reporter, {"--benchmark_enable_random_interleaving=true"});
}
