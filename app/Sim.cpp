#include "app/Sim.h"

#include <chrono>

#include "app/Session.h"
#include "engine/app/StoreAutosave.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/SimRunner.h"

#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <charconv>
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

} // namespace

int RunSim(const Options& options, Session& session) {
    (void)session; // the store it opened is reached through PlayerPrefs
    Pobbin::Game::SimOptions sim;
    sim.games = options.games;
    sim.seed = options.seed;
    sim.json = options.json;

    // The summary is the whole of stdout: the log goes to the file alone, also after the run
    // (the session's closing lines).
    engine::Log::SetConsoleEnabled(false);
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
