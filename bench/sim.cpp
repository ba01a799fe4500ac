// Whole headless games (`kwimbo sim`: boot, four rounds, the bot at the player's creature,
// the opponents on the basic policy) on the simulated clock, reported as simulated game
// seconds per wall-clock second, with 3 and with 7 opponents so the cost of each further
// character shows. The plain-library figure beside it is a bare Bullet world of the same
// number of spheres rolling on a floor, stepped at the same 50 Hz for the same simulated time:
// the physics alone, without the game around it.
//
// Seven opponents need eight spawn points and eight looks: the run with 7 plays a copy of the
// content whose levels have four more spawn points (1.2 m ahead of the shipped ones) and whose
// configuration names seven opponents and eight looks.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/scenes/SimRunner.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr float kStep = 0.02f;

/// Simulated seconds and wall seconds of the last run of each benchmark, by name.
std::map<std::string, std::pair<double, double>> g_figures;

std::string ShippedContent() {
    return KWIMBO_CONTENT_DIR;
}

ordered_json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return ordered_json::parse(in);
}
void WriteJson(const fs::path& p, const ordered_json& j) {
    std::ofstream(p) << j.dump(2);
}

/// A copy of the content with `opponents` opponents and enough spawns and looks for them.
std::string ContentFor(int opponents) {
    if (opponents <= 3) return ShippedContent();
    const fs::path root = fs::temp_directory_path() / ("kwimbo-bench-sim-" + std::to_string(opponents));
    fs::remove_all(root);
    fs::copy(ShippedContent(), root, fs::copy_options::recursive);
    ordered_json params = ReadJson(root / "GameplayParams.json");
    params["aiConfigurations"] = ordered_json::array();
    for (int i = 0; i < opponents; ++i)
        params["aiConfigurations"].push_back({{"aiName", "Pobbin.Game.AI.KwimboBasicAI"}});
    for (const char* list : {"playersIcons", "playersSkins"}) {
        ordered_json& looks = params[list];
        for (size_t i = 0; looks.size() < static_cast<size_t>(opponents) + 1; ++i)
            looks.push_back(looks[i].get<std::string>() + "Again");
    }
    for (int i = 0; params["aiNames"].size() < static_cast<size_t>(opponents); ++i)
        params["aiNames"].push_back("Extra" + std::to_string(i));
    WriteJson(root / "GameplayParams.json", params);

    for (const auto& entry : fs::directory_iterator(root / "Levels")) {
        ordered_json level = ReadJson(entry.path());
        ordered_json& spawnList = level["components"][0]["fields"]["kwimboSpawns"];
        const size_t have = spawnList.size();
        for (ordered_json& child : level["children"]) {
            if (child["name"] != "Spawns") continue;
            ordered_json& spawns = child["children"];
            for (size_t k = 0; spawnList.size() < static_cast<size_t>(opponents) + 1; ++k) {
                ordered_json extra = spawns[k % have];
                extra["name"] = extra["name"].get<std::string>() + "Ahead";
                extra["position"][2] = extra["position"][2].get<double>() + 1.2;
                spawnList.push_back("Spawns/" + extra["name"].get<std::string>());
                spawns.push_back(std::move(extra));
            }
        }
        WriteJson(entry.path(), level);
    }
    return root.string();
}

/// Runs one whole game; returns (simulated seconds, wall seconds).
std::pair<double, double> OneGame(uint32_t seed) {
    auto store = engine::KeyValueStore::InMemory();
    engine::PlayerPrefs::Bind(store.get());
    Pobbin::Game::SimOptions options;
    options.games = 1;
    options.seed = seed;
    engine::SimulatedClock clock;
    const auto start = std::chrono::steady_clock::now();
    double simulated = 0;
    {
        engine::World world(clock);
        const Pobbin::Game::SimReport report = Pobbin::Game::PlaySimGames(options, world, clock);
        simulated = report.simSeconds;
        if (report.games.empty() || !report.games[0].finished)
            std::fprintf(stderr, "bench_sim: a game did not finish\n");
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::PlayerPrefs::Bind(nullptr);
    return {simulated, wall};
}

void BM_SimGame(benchmark::State& state) {
    const int opponents = static_cast<int>(state.range(0));
    engine::Resources::SetRoot(ContentFor(opponents));
    engine::Log::SetConsoleEnabled(false);
    double simulated = 0, wall = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        const auto [s, w] = OneGame(seed++);
        simulated += s;
        wall += w;
        state.SetIterationTime(w);
    }
    engine::Log::SetConsoleEnabled(true);
    engine::Resources::SetRoot(ShippedContent());
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["characters"] = opponents + 1;
    g_figures["sim/" + std::to_string(opponents)] = {simulated, wall};
}

/// The same characters as spheres on a floor in bare Bullet, for the same simulated time as
/// the games took, one 0.02 s step at a time.
void BM_BareBullet(benchmark::State& state) {
    const int characters = static_cast<int>(state.range(0)) + 1;
    const auto figure = g_figures.find("sim/" + std::to_string(characters - 1));
    const double seconds = figure != g_figures.end() ? figure->second.first : 300.0;
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity(btVector3(0, -9.81f, 0));
        btBoxShape floorShape(btVector3(20, 0.5f, 40));
        btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(&floor);
        btSphereShape sphere(0.5f);
        btVector3 inertia;
        sphere.calculateLocalInertia(1, inertia);
        std::vector<std::unique_ptr<btRigidBody>> balls;
        for (int i = 0; i < characters; ++i) {
            balls.push_back(std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &sphere, inertia)));
            balls.back()->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(i * 1.5f - 6, 0.5f, 0)));
            balls.back()->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(balls.back().get());
        }
        const int steps = static_cast<int>(seconds / kStep);
        for (int s = 0; s < steps; ++s) {
            if (s % 150 == 0) // a throw every 3 s each, as the characters do
                for (auto& b : balls)
                    b->setLinearVelocity(btVector3(0, 2, (s / 150) % 2 ? -6.0f : 6.0f));
            world.stepSimulation(kStep, 0);
        }
        for (auto& b : balls)
            world.removeRigidBody(b.get());
        world.removeRigidBody(&floor);
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += steps * kStep;
        wall += w;
        state.SetIterationTime(w);
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["characters"] = characters;
    g_figures["bullet/" + std::to_string(characters - 1)] = {simulated, wall};
}

BENCHMARK(BM_SimGame)->Arg(3)->Arg(7)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBullet)->Arg(3)->Arg(7)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    auto rate = [](const std::string& key) {
        const auto it = g_figures.find(key);
        return it == g_figures.end() || it->second.second <= 0 ? 0.0 : it->second.first / it->second.second;
    };
    for (int opponents : {3, 7}) {
        const double sim = rate("sim/" + std::to_string(opponents));
        const double bullet = rate("bullet/" + std::to_string(opponents));
        if (sim > 0 && bullet > 0)
            std::printf("1 player + %d opponents: %.0fx real time (bare Bullet of the same spheres: %.0fx; "
                        "the game costs "
                        "%.1fx the physics alone)\n",
                        opponents, sim, bullet, bullet / sim);
    }
    const double three = rate("sim/3"), seven = rate("sim/7");
    if (three > 0 && seven > 0)
        std::printf("Cost per simulated second grows %.2fx from 4 to 8 characters (%.1f%% a character)\n",
                    three / seven, (three / seven - 1) * 100 / 4);
    benchmark::Shutdown();
    return 0;
}
