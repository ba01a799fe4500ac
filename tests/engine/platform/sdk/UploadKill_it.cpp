// An uploading process killed (SIGKILL) while its requests are in flight: the next run must
// deliver every event whose LogEvent had returned, and the service may see twice only the
// events of the request whose answer was lost.
#include "tests/engine/platform/sdk/ScriptedAnalyticsServer.h"

#include "engine/platform/sdk/AmplitudeHttpClient.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine::sdk;

namespace {

AmplitudeHttpOptions Options(const std::string& url, const std::string& outbox) {
    AmplitudeHttpOptions o;
    o.url = url;
    o.apiKey = "amp-key-0123456789abcdef";
    o.outboxPath = outbox;
    o.deviceId = "device-kill";
    return o;
}

/// The child: logs numbered events until killed, reporting each number once LogEvent returned.
[[noreturn]] void LogUntilKilled(const std::string& url, const std::string& outbox, int ackFd) {
    std::string error;
    auto client = AmplitudeHttpClient::Create(Options(url, outbox), error);
    if (!client) _exit(3);
    for (std::int32_t i = 0;; ++i) {
        ValueMap p;
        (void)p.TryAdd("seq", i);
        client->LogEvent("e", p);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
        usleep(300);
    }
}

} // namespace

TEST(AmplitudeUploadKill, AKilledUploaderLosesNoStoredEventAndRepeatsOnlyThoseWhoseAnswerWasLost) {
    std::int64_t delivered = 0, duplicated = 0;
    for (int round = 0; round < 4; ++round) {
        testsupport::TempDir dir;
        const std::string outbox = dir.path + "/prefs.sqlite3";
        testing_sdk::ScriptedAnalyticsServer server; // listening; answered once started
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork(); // before any thread of ours exists
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            LogUntilKilled(server.Url(), outbox, fds[1]);
        }
        close(fds[1]);

        // Killed while the server holds request number `round`: its answer never arrives.
        std::vector<std::string> lost;
        std::mutex lostMutex;
        server.OnRequest([&, killAt = round](int index, const testing_sdk::SeenRequest& seen,
                                             testing_sdk::ScriptedAnswer&) {
            if (index != killAt) return;
            {
                std::lock_guard lock(lostMutex); // before the kill: the test reads it once the child is gone
                lost = seen.insertIds;
            }
            kill(child, SIGKILL);
        });
        server.Start();

        std::int32_t acknowledged = -1, value = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10'000) > 0 && read(fds[0], &value, sizeof value) == sizeof value)
            acknowledged = value;
        close(fds[0]);
        kill(child, SIGKILL); // in case the server never saw the request
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        {
            std::lock_guard lock(lostMutex);
            ASSERT_FALSE(lost.empty()) << "round " << round << ": killed during an upload";
        }

        // The next run on the same outbox.
        std::string error;
        auto next = AmplitudeHttpClient::Create(Options(server.Url(), outbox), error);
        ASSERT_TRUE(next) << error;
        for (int i = 0; i < 500 && next->Pending() > 0; ++i)
            next->WaitIdle(0.02);
        EXPECT_EQ(next->Pending(), 0) << "round " << round;
        next->Shutdown(1);
        server.Stop();

        std::set<std::int32_t> seqs;
        for (const auto& e : server.Delivered())
            seqs.insert(e["event_properties"]["seq"].get<std::int32_t>());
        for (std::int32_t i = 0; i <= acknowledged; ++i)
            ASSERT_TRUE(seqs.count(i)) << "round " << round << ": event " << i << " was stored but never delivered";
        const std::set<std::string> lostSet(lost.begin(), lost.end());
        std::int64_t copies = 0;
        for (const auto& [id, times] : server.Accepted()) {
            if (times > 1) {
                EXPECT_TRUE(lostSet.count(id)) << "round " << round << ": " << id << " repeated, its answer was not lost";
                copies += times - 1;
            }
        }
        EXPECT_EQ(copies, static_cast<std::int64_t>(lost.size())) << "round " << round;
        delivered += static_cast<std::int64_t>(server.Accepted().size());
        duplicated += copies;
    }
    RecordProperty("delivered", std::to_string(delivered));
    RecordProperty("duplicated", std::to_string(duplicated));
    std::printf("kill test: %lld events delivered, %lld duplicated (all from the lost answers)\n",
                static_cast<long long>(delivered), static_cast<long long>(duplicated));
}
