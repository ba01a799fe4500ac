// Crash safety of the persisted queue: a process that queues events is killed (SIGKILL) at
// random moments; on restart the stored queue must read, and hold every event whose enqueue
// had returned before the kill.
#include "AnalyticsTestSupport.h"

#include <random>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace analytics_test;

namespace {

/// The child: starts the module without attribution data and queues events until killed,
/// reporting the number of each one after its TrackEvent has returned.
[[noreturn]] void QueueForever(const std::string& dataDir, int ackFd) {
    {
        GameRun run(dataDir);
        run.Start();
        ValueMap data;
        for (std::int32_t i = 0;; ++i) {
            data.Clear();
            (void)data.TryAdd("index", i);
            (void)data.TryAdd("payload", std::string(64, 'x'));
            run.module().TrackEvent("e" + std::to_string(i), &data);
            if (write(ackFd, &i, sizeof i) != sizeof i) break;
        }
    }
    _exit(0);
}

} // namespace

TEST(AnalyticsCrashSafetyTest, AKilledProcessLosesNoEventWhoseEnqueueReturned) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 12; ++round) {
        TempFolder folder;
        const std::string dataDir = folder.path().string();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            QueueForever(dataDir, fds[1]);
        }
        close(fds[1]);

        const int target = std::uniform_int_distribution<int>(0, 80)(random);
        std::int32_t acknowledged = -1;
        std::int32_t value = 0;
        while (acknowledged < target && read(fds[0], &value, sizeof value) == sizeof value)
            acknowledged = value;
        usleep(std::uniform_int_distribution<int>(0, 3000)(random)); // land anywhere in the next saves
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        // Acknowledgements written before the kill were for events whose enqueue had returned.
        while (read(fds[0], &value, sizeof value) == sizeof value)
            acknowledged = value;
        close(fds[0]);
        ASSERT_GE(acknowledged, target);

        // Restart: the store opens, the queue reads, and every acknowledged event is in order.
        auto store = engine::KeyValueStore::Open(dataDir + "/prefs.sqlite3");
        ASSERT_TRUE(store);
        TrackEventCacheDataQueue queue;
        std::string reason;
        ASSERT_TRUE(queue.FromJson(store->GetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY), reason))
            << "round " << round << ": " << reason;
        std::vector<std::string> custom;
        for (std::size_t i = 0; i < queue.Count(); ++i)
            if (queue.At(i).eventName.rfind('e', 0) == 0) custom.push_back(queue.At(i).eventName);
        ASSERT_GE(static_cast<std::int32_t>(custom.size()), acknowledged + 1) << "round " << round;
        for (std::int32_t i = 0; i <= acknowledged; ++i)
            ASSERT_EQ(custom[i], "e" + std::to_string(i));
        EXPECT_LE(static_cast<std::int32_t>(custom.size()), acknowledged + 2) << "at most the one in flight";
    }
}
