// The soak: the writer (queueing analytics events and saving the profile, as the game does) is
// killed with SIGKILL at seeded random moments, again and again, on one data folder. After each
// kill the store must pass SQLite's integrity check, hold every event the writer acknowledged
// and a profile at least as new as its last acknowledged save. Outside the default run (label
// soak): `make soak`.
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/RawDb.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 200;

struct Killed {
    std::string out;        ///< everything it printed before it died
    bool killedOnTime = false;
};

/// Runs the writer and kills it `afterMs` milliseconds after it starts.
Killed RunAndKill(const std::string& dataDir, long first, int afterMs) {
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const std::string firstText = std::to_string(first);
        ::execl(KWIMBO_SOAK_WRITER, KWIMBO_SOAK_WRITER, dataDir.c_str(), firstText.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    Killed k;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break; // it died on its own: reported below
        k.out.append(buffer, static_cast<size_t>(n));
    }
    k.killedOnTime = ::kill(pid, SIGKILL) == 0;
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        k.out.append(buffer, static_cast<size_t>(n)); // what it wrote before the signal landed
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    k.killedOnTime = k.killedOnTime && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return k;
}

TEST(Soak, EverythingAcknowledgedSurvivesTwoHundredKills) {
    testsupport::TempDir dir;
    const std::string data = dir.path;
    const std::string storePath = data + "/prefs.sqlite3";
    std::mt19937 random(20261224); // the run's seed: the same kill moments every run
    std::uniform_int_distribution<int> afterMs(5, 80);

    int killed = 0, integrityOk = 0, eventsAcked = 0, eventsLost = 0, savesAcked = 0, profilesBehind = 0;
    int lastCoins = 0;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const Killed run = RunAndKill(data, static_cast<long>(k) * 1000000, afterMs(random));
        killed += run.killedOnTime;

        std::vector<std::string> events;
        int ackedCoins = -1;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("E ", 0) == 0) events.push_back(line.substr(2));
            if (line.rfind("P ", 0) == 0) ackedCoins = std::stoi(line.substr(2));
        }
        eventsAcked += static_cast<int>(events.size());
        savesAcked += ackedCoins >= 0 ? 1 : 0;

        {
            storage_test::RawDb raw(storePath);
            const auto check = raw.Rows("PRAGMA integrity_check");
            integrityOk += check == std::vector<std::string>{"ok"};
            EXPECT_EQ(check, std::vector<std::string>{"ok"});
        }
        auto store = engine::KeyValueStore::Open(storePath);
        ASSERT_TRUE(store);
        const std::string queue = store->GetString("Analytics_Events_To_Track");
        for (const std::string& e : events)
            if (queue.find("\"" + e + "\"") == std::string::npos) {
                ++eventsLost;
                ADD_FAILURE() << "acknowledged event " << e << " is gone";
            }
        std::smatch m;
        const std::string profile = store->GetString("PLAYER_DATA");
        // Killed before its first save, a writer leaves no profile: that counts as 0 coins.
        const int coins = std::regex_search(profile, m, std::regex(R"("_coins":(-?\d+))")) ? std::stoi(m[1].str()) : 0;
        const int floor = std::max(ackedCoins, lastCoins);
        if (coins < floor) {
            ++profilesBehind;
            ADD_FAILURE() << "the profile holds " << coins << " coins, its last committed save had " << floor;
        }
        lastCoins = coins;
        // Start the next run with an empty queue, so every run saves a short text.
        store->DeleteKey("Analytics_Events_To_Track");
        ASSERT_TRUE(store->Save());
    }
    std::printf("soak: %d kills (%d while running), integrity_check ok %d/%d, %d acknowledged events (%d lost), "
                "%d runs with an acknowledged profile save (%d behind), final balance %d\n",
                kKills, killed, integrityOk, kKills, eventsAcked, eventsLost, savesAcked, profilesBehind, lastCoins);
    EXPECT_GT(killed, kKills * 9 / 10) << "most kills must land while the writer is busy";
    EXPECT_GT(eventsAcked, kKills) << "the writer must have been saving when killed";
}

} // namespace
