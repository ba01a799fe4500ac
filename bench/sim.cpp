// Whole headless games (`kwimbo sim`: boot, four rounds, the bot at the player's creature,
// the opponents on the basic policy) on the simulated clock, reported as simulated game
// seconds per wall-clock second, with 3 and with 7 opponents so the cost of each further
// character shows. The plain-library figure beside it is the physics alone: each level the
// game played rebuilt in bare Bullet with the same number of creatures as balls (thrown every
// 3 s, probed down every step as the controllers do), stepped at the same 50 Hz for as long as
// the game spent on it (boot and menus on the first level). Each figure is the median game of
// the repetitions.
//
// Seven opponents need eight spawn points and eight looks: the run with 7 plays a copy of the
// content whose levels have four more spawn points (1.2 m ahead of the shipped ones) and whose
// configuration names seven opponents and eight looks.
#include "bench/support/Statistics.h"
#include "bench/support/BareLevel.h"
#include "bench/support/GoalTable.h"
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

#include <algorithm>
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

/// Simulated seconds per wall second of every game (or its yardstick) played, by benchmark.
std::map<std::string, std::vector<double>> g_rates;
/// The levels of the last game and the simulated seconds spent on each (boot and menus on the
/// first), by opponent count: what the yardstick plays.
std::map<int, std::vector<std::pair<std::string, double>>> g_levels;

using benchsupport::Median;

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

/// Runs one whole game; returns (simulated seconds, wall seconds) and fills `levels`.
std::pair<double, double> OneGame(uint32_t seed, std::vector<std::pair<std::string, double>>& levels) {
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
        levels.clear();
        double inRounds = 0;
        if (!report.games.empty())
            for (const Pobbin::Game::SimRound& r : report.games[0].rounds) {
                levels.emplace_back("Levels/" + r.levelName, r.duration);
                inRounds += r.duration;
            }
        if (!levels.empty()) levels.front().second += std::max(0.0, simulated - inRounds);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine::PlayerPrefs::Bind(nullptr);
    return {simulated, wall};
}

void BM_SimGame(benchmark::State& state) {
    const int opponents = static_cast<int>(state.range(0));
    engine::Resources::SetRoot(ContentFor(opponents));
    engine::Log::SetConsoleEnabled(false);
    uint32_t seed = 1;
    std::vector<double>& rates = g_rates["sim/" + std::to_string(opponents)];
    for (auto _ : state) {
        const auto [s, w] = OneGame(seed++, g_levels[opponents]);
        rates.push_back(w > 0 ? s / w : 0);
        state.SetIterationTime(w);
    }
    engine::Log::SetConsoleEnabled(true);
    engine::Resources::SetRoot(ShippedContent());
    state.counters["sim_s_per_wall_s"] = Median(rates);
    state.counters["characters"] = opponents + 1;
}

/// The physics alone: the levels the last game of the same size played, each rebuilt in bare
/// Bullet with the same number of creatures as balls, for the same simulated time.
void BM_BareBullet(benchmark::State& state) {
    const int opponents = static_cast<int>(state.range(0));
    const int characters = opponents + 1;
    std::vector<std::pair<std::string, double>> levels = g_levels[opponents];
    if (levels.empty()) levels.emplace_back("Levels/SunnySteps", 300.0); // the game bench did not run
    std::vector<double>& rates = g_rates["bullet/" + std::to_string(opponents)];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double simulated = 0;
        for (const auto& [name, seconds] : levels) {
            benchsupport::BareLevel level(name, 0.5f);
            if (!level.ok()) {
                state.SkipWithError(("level did not load: " + name).c_str());
                return;
            }
            std::vector<btRigidBody*> balls;
            for (int i = 0; i < characters; ++i)
                balls.push_back(
                    &level.AddCreature(btVector3((i % 4) * 1.5f - 2.25f, 0.5f, (i / 4) * 1.5f), {}));
            const int steps = static_cast<int>(seconds / kStep);
            for (int s = 0; s < steps; ++s) {
                if (s % 150 == 0) // a throw every 3 s each, as the characters do
                    for (btRigidBody* b : balls)
                        b->setLinearVelocity(btVector3(0, 2, (s / 150) % 2 ? -6.0f : 6.0f));
                level.bare().Step(kStep);
                benchmark::DoNotOptimize(level.bare().ProbeBalls(1.6f));
            }
            simulated += steps * kStep;
        }
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rates.push_back(w > 0 ? simulated / w : 0);
        state.SetIterationTime(w);
    }
    state.counters["sim_s_per_wall_s"] = Median(rates);
    state.counters["characters"] = characters;
}

BENCHMARK(BM_SimGame)->Arg(3)->Arg(7)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBullet)->Arg(3)->Arg(7)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    auto rate = [](const std::string& key) {
        const auto it = g_rates.find(key);
        return it == g_rates.end() ? 0.0 : Median(it->second);
    };
    for (int opponents : {3, 7}) {
        const double sim = rate("sim/" + std::to_string(opponents));
        const double bullet = rate("bullet/" + std::to_string(opponents));
        if (sim > 0 && bullet > 0) {
            std::printf("1 player + %d opponents: %.0fx real time (bare Bullet of the same levels and balls: "
                        "%.0fx; the game costs %.1fx the physics alone; median games)\n",
                        opponents, sim, bullet, bullet / sim);
            benchsupport::FigureRow("whole game, " + std::to_string(opponents + 1) +
                                        " characters / bare Bullet of its levels",
                                    bullet / sim, "x", "median game of 3");
        }
    }
    const double three = rate("sim/3"), seven = rate("sim/7");
    if (three > 0 && seven > 0)
        std::printf("Cost per simulated second grows %.2fx from 4 to 8 characters (%.1f%% a character)\n",
                    three / seven, (three / seven - 1) * 100 / 4);
    benchmark::Shutdown();
    return 0;
}
