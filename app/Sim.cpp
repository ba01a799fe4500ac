#include "app/Sim.h"

#include <chrono>

#include "app/Session.h"
#include "engine/app/StoreAutosave.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/scenes/SimRunner.h"

#include <iostream>

namespace kwimbo {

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
        engine::SimulatedClock clock(std::chrono::system_clock::now());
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
    }
    std::cout.flush();
    return status;
}

} // namespace kwimbo
