// kwimbo-soak-writer DATA_DIR FIRST: queues analytics events and saves the player's profile in
// a loop, as the game does, until it is killed. After each committed save it prints an
// acknowledgement on stdout: "E NAME" for a queued event, "P COINS" for a profile save. The soak
// test kills it at a random moment and checks that everything acknowledged survived.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/analytics/TrackEventCacheDataQueue.h"
#include "game/core/PlayerManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR FIRST\n", argv[0]);
        return 2;
    }
    engine::Log::SetConsoleEnabled(false);
    auto store = engine::KeyValueStore::Open(std::string(argv[1]) + "/prefs.sqlite3");
    if (!store) return 1;
    engine::PlayerPrefs::Bind(store.get());
    const long first = std::strtol(argv[2], nullptr, 10);

    engine::SimulatedClock clock;
    engine::World world(clock);
    auto& profile = world.CreateObject("PlayerManager").AddComponent<Pobbin::Game::PlayerManager>();
    auto queue = Orvix::Analytics::TrackEventCacheDataQueue::Load();

    for (long i = first;; ++i) {
        const std::string name = "soak_" + std::to_string(i);
        queue.Enqueue(name, nullptr, nullptr, Orvix::Analytics::ETrackingEndpoint::AMPLITUDE);
        queue.Save();
        if (!store->HasUnsavedChanges()) std::printf("E %s\n", name.c_str());
        profile.SetCoins(profile.Coins() + 1);
        profile.OnApplicationPause(true); // writes the record and saves the store at once
        if (!store->HasUnsavedChanges()) std::printf("P %d\n", profile.Coins());
        std::fflush(stdout);
    }
}
