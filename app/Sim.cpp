#include "app/Sim.h"

#include <chrono>

#include "app/Session.h"
#include "engine/app/StoreAutosave.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/BalanceReport.h"
#include "game/scenes/SimRunner.h"

#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

namespace kwimbo {

namespace {

// The simulated clock runs faster than the wall clock, so the date a run ends on can lie ahead
// of the next run's real start; dates stored by the earlier run (the analytics' last-seen time)
// would then be in the next run's future. The calendar resumes from the later of the two.
constexpr std::string_view SimulatedCalendarKey = "Kwimbo_SimulatedCalendarEndMs";

std::chrono::system_clock::time_point CalendarStart() {
    const auto now = std::chrono::system_clock::now();
    const std::string stored = engine::PlayerPrefs::GetString(SimulatedCalendarKey);
    long long ms = 0;
    const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), ms);
    if (ec != std::errc{} || end != stored.data() + stored.size()) return now;
    const std::chrono::system_clock::time_point last{std::chrono::milliseconds{ms}};
    return std::max(now, last);
}

void StoreCalendarEnd(const engine::Clock& clock) {
    using namespace std::chrono;
    const long long ms = duration_cast<milliseconds>(clock.UtcNow().time_since_epoch()).count();
    engine::PlayerPrefs::SetString(SimulatedCalendarKey, std::to_string(ms));
    (void)engine::PlayerPrefs::Save();
}

/// Every seed in a world of its own, booted afresh, so that a seed's games in the report are
/// the games `kwimbo sim --seed N --games G` plays.
int RunReport(const Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options.report, ec);
    if (ec || !fs::is_directory(options.report)) {
        std::fprintf(stderr, "kwimbo: --report: cannot create the folder %s (%s)\n", options.report.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    const uint32_t first = options.seed.value_or(1);
    std::vector<uint32_t> seeds;
    std::vector<Pobbin::Game::SimGame> games;
    bool complete = true;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int k = 0; k < options.seeds; ++k) {
        const uint32_t seed = first + static_cast<uint32_t>(k);
        Pobbin::Game::SimOptions sim;
        sim.games = options.games;
        sim.seed = seed;
        Pobbin::Game::SimReport played;
        {
            engine::SimulatedClock clock(CalendarStart());
            engine::World world(clock);
            world.AddSystem<engine::StoreAutosave>();
            played = Pobbin::Game::PlaySimGames(sim, world, clock);
            StoreCalendarEnd(clock);
        }
        int rounds = 0;
        for (const auto& game : played.games)
            rounds += static_cast<int>(game.rounds.size());
        const bool ok = played.booted && static_cast<int>(played.games.size()) == options.games &&
                        std::all_of(played.games.begin(), played.games.end(), [](const auto& g) { return g.finished; });
        complete = complete && ok;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::fprintf(stderr, "kwimbo: report: seed %u (%d of %d): %zu games, %d rounds%s; %.0f s so far\n", seed,
                     k + 1, options.seeds, played.games.size(), rounds, ok ? "" : " (incomplete, see the log)",
                     wall);
        seeds.push_back(seed);
        for (auto& game : played.games)
            games.push_back(std::move(game));
    }

    const Pobbin::Game::BalanceReport report =
        Pobbin::Game::BuildBalanceReport(games, std::move(seeds), options.games);
    const fs::path dir(options.report);
    struct Output {
        const char* name;
        void (*write)(const Pobbin::Game::BalanceReport&, std::ostream&);
    };
    for (const Output& o : {Output{"report.md", &Pobbin::Game::WriteBalanceMarkdown},
                            Output{"report.json", &Pobbin::Game::WriteBalanceJson},
                            Output{"report.svg", &Pobbin::Game::WriteBalanceSvg}}) {
        const fs::path file = dir / o.name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (out) o.write(report, out);
        out.flush();
        if (!out) {
            std::fprintf(stderr, "kwimbo: --report: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("Balance report: %d games, %d rounds; %s, %s, %s\n", report.games, report.total.rounds,
                (dir / "report.md").string().c_str(), (dir / "report.json").string().c_str(),
                (dir / "report.svg").string().c_str());
    return complete ? 0 : 1;
}

} // namespace

int RunSim(const Options& options, Session& session) {
    (void)session; // the store it opened is reached through PlayerPrefs
    if (!options.report.empty()) {
        engine::Log::SetConsoleEnabled(false);
        const int status = RunReport(options);
        std::fflush(stdout);
        return status;
    }
    Pobbin::Game::SimOptions sim;
    sim.games = options.games;
    sim.seed = options.seed;
    sim.json = options.json;

    // The summary is the whole of stdout: the session sends the log's terminal lines (warnings
    // and errors, or everything with --verbose) to stderr.
    int status = 1;
    {
        // Game time is simulated; the date starts at today's, so the analytics cohort and
        // session days read as a real run's would.
        engine::SimulatedClock clock(CalendarStart());
        engine::World world(clock);
        world.AddSystem<engine::StoreAutosave>();
        auto& audio = world.AddSystem<engine::AudioSystem>();
        if (!options.audioOut.empty()) {
            if (auto r = audio.RecordTo(options.audioOut); !r) {
                std::cerr << "kwimbo: --audio-out: " << r.Reason() << "\n";
                return 2;
            }
        }
        status = Pobbin::Game::RunSimGames(sim, world, clock, std::cout);
        StoreCalendarEnd(clock);
    }
    std::cout.flush();
    return status;
}

} // namespace kwimbo
