// One physics step of a full level (Level2: floor, walls, bumpers, curved rails) with 8
// creatures rolling and bouncing, each running its controller's physics-step work (ground
// probe, ground alignment, movement and rest test), against a bare Bullet world of the same
// bodies and shapes stepped the same way (one step of 0.02 s, no substeps, 8 downward sphere
// sweeps that leave the caster out in the broad-phase filter). Reports our cost over Bullet's
// and heap allocations per step after warm-up, counting operator new and Bullet's allocator.
//
// Our step is the hub's physics-step event (the 8 controllers) followed by the physics
// world's step, as a frame with one physics step runs them; the whole frame (frame work of
// the controllers, tweens and the headless render registry included) is measured as well.
#include "bench/support/AllocationCounter.h"
#include "bench/support/BareBulletWorld.h"
#include "bench/support/SummaryReporter.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/Primitives.h"
#include "engine/tween/TweenSystem.h"
#include "game/characters/Bumper.h"
#include "game/characters/KwimboController.h"
#include "game/characters/PrimitiveBody.h"
#include "game/core/EventsManager.h"
#include "game/core/GameComponentTypes.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using Pobbin::Game::PrimitiveBody;
using Pobbin::Game::Kwimbo::KwimboController;

constexpr float kStep = 0.02f;
constexpr int kWarmUp = 1500; // past the pair cache's high-water growth
constexpr int kCreatures = 8;
/// Creature restitution, combined by maximum with the level's (bumpers stay at 1).
constexpr float kBounce = 0.6f;
const float kSqrtCreatureFriction = std::sqrt(0.6f);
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
    m.bounciness = kBounce;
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
        // The bench measures rolling, not finishing.
        if (engine::Transform* goal = level->transform().Find("Course/Goal"))
            goal->gameObject().SetActive(false);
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
        EventsManager::CastFixedUpdate();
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

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}

/// The same level's shapes rebuilt directly in Bullet, from a scratch instance of the template.
struct BareLevel {
    // The rails' triangle data, which their shapes read; outlives the world's bodies.
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    std::vector<std::vector<btScalar>> vertexData;
    std::vector<std::vector<int>> indexData;
    benchsupport::BareBulletWorld bare{kProbeRadius};

    void AddStatic(std::unique_ptr<btCollisionShape> shape, const engine::Transform& t,
                   const PrimitiveBody& p) {
        const engine::Quaternion q = t.rotation();
        // Bullet multiplies the two values; these products equal what our materials combine
        // to against a creature (friction averaged, restitution by maximum).
        bare.AddStatic(std::move(shape), btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.position())),
                       (0.6f + p.friction) * 0.5f / kSqrtCreatureFriction, std::max(kBounce, p.bounciness),
                       p.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    }

    BareLevel() {
        {
            // Read the level's parts from a throwaway instance.
            engine::SimulatedClock clock;
            engine::World scratch(clock);
            Pobbin::Game::RegisterGameComponentTypes();
            auto made = engine::Template::Instantiate(kLevel, nullptr);
            if (!made) std::abort();
            std::vector<engine::Transform*> open{&made.object->transform()};
            while (!open.empty()) {
                engine::Transform* t = open.back();
                open.pop_back();
                for (engine::Transform* c : t->children())
                    open.push_back(c);
                const PrimitiveBody* p = t->gameObject().GetComponent<PrimitiveBody>();
                if (!p || !p->solid || t->gameObject().tag == "Goal") continue;
                if (p->shape == "Box") {
                    AddStatic(std::make_unique<btBoxShape>(Bt(p->size) * 0.5f), *t, *p);
                } else if (p->shape == "Cylinder" || p->shape == "Ramp") {
                    auto mesh = p->shape == "Ramp"
                                    ? engine::Primitives::Ramp(p->size.x, p->size.z, p->size.y)
                                    : engine::Primitives::Cylinder(p->size.x * 0.5f, p->size.y);
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const engine::Vertex& v : mesh->vertices)
                        hull->addPoint(Bt(v.position), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.005f);
                    AddStatic(std::move(hull), *t, *p);
                } else if (p->shape == "Rail") {
                    std::vector<Vector3> path;
                    for (size_t i = 0; i + 2 < p->points.size(); i += 3)
                        path.push_back({p->points[i], p->points[i + 1], p->points[i + 2]});
                    auto mesh = engine::Primitives::Rail(path, p->tubeRadius);
                    auto& verts = vertexData.emplace_back();
                    for (const engine::Vertex& v : mesh->vertices)
                        verts.insert(verts.end(), {v.position.x, v.position.y, v.position.z});
                    auto& idx = indexData.emplace_back(mesh->indices.begin(), mesh->indices.end());
                    meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
                        static_cast<int>(idx.size() / 3), idx.data(), static_cast<int>(3 * sizeof(int)),
                        static_cast<int>(mesh->vertices.size()), verts.data(),
                        static_cast<int>(3 * sizeof(btScalar))));
                    AddStatic(std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true), *t, *p);
                }
            }
        }
        for (int k = 0; k < kCreatures; ++k) {
            Vector3 p, v;
            Launch(k, p, v);
            bare.AddBall(0.5f, Bt(p), Bt(v), kSqrtCreatureFriction, 1.0f);
        }
    }
    void FixedStep() {
        bare.Step(kStep);
        benchmark::DoNotOptimize(bare.ProbeBalls(kProbeLength));
    }
};

template <class Scene, class Step> void Run(benchmark::State& state, Step step) {
    Scene scene;
    for (int i = 0; i < kWarmUp; ++i)
        step(scene);
    int hitsBefore = 0;
    if constexpr (std::is_same_v<Scene, OurLevel>) hitsBefore = scene.BumperHits();
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state)
        step(scene);
    const auto allocations = benchsupport::AllocationCount() - before;
    if constexpr (std::is_same_v<Scene, OurLevel>)
        state.counters["bumper_hits"] = benchmark::Counter(scene.BumperHits() - hitsBefore);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if constexpr (std::is_same_v<Scene, OurLevel>)
        state.counters["moving_creatures"] = benchmark::Counter(scene.Moving());
}

void BM_OurLevelStep(benchmark::State& state) {
    Run<OurLevel>(state, [](OurLevel& s) { s.FixedStep(); });
}
void BM_OurLevelFrame(benchmark::State& state) {
    Run<OurLevel>(state, [](OurLevel& s) { s.Frame(); });
}
void BM_BareBulletStep(benchmark::State& state) {
    Run<BareLevel>(state, [](BareLevel& s) { s.FixedStep(); });
}

BENCHMARK(BM_OurLevelStep)->Iterations(5000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OurLevelFrame)->Iterations(5000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareBulletStep)->Iterations(5000)->Repetitions(5)->ReportAggregatesOnly(true);

/// Prints the usual table, then our cost over Bullet's.
class LevelSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        const double step = CpuTime(runs, "BM_OurLevelStep"), frame = CpuTime(runs, "BM_OurLevelFrame");
        const double bare = CpuTime(runs, "BM_BareBulletStep");
        std::printf(
            "\nlevel step, 8 creatures with ground probes: ours %.2f us, bare Bullet %.2f us, ratio %.3f "
            "(goal < 1.3)\n",
            step / 1000.0, bare / 1000.0, bare > 0 ? step / bare : 0.0);
        std::printf("whole frame with one physics step: ours %.2f us, ratio %.3f to the bare step\n",
                    frame / 1000.0, bare > 0 ? frame / bare : 0.0);
        std::printf(
            "heap allocations per step after warm-up: step %.3f, frame %.3f, bare Bullet %.3f (goal 0); "
            "creatures still moving: %.0f of 8\n",
            CounterOf(runs, "BM_OurLevelStep", "allocs_per_step"),
            CounterOf(runs, "BM_OurLevelFrame", "allocs_per_step"),
            CounterOf(runs, "BM_BareBulletStep", "allocs_per_step"),
            CounterOf(runs, "BM_OurLevelStep", "moving_creatures"));
        std::printf("bumper hits in the measured %s steps: %.0f (each starts a punch tween)\n", "5000",
                    CounterOf(runs, "BM_OurLevelStep", "bumper_hits"));
    }
};

} // namespace

int main(int argc, char** argv) {
    benchsupport::CountBulletAllocations();
    LevelSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
