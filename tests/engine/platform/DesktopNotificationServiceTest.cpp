/*
 * Drives the notification service through scheduling, cancelling, delivery and reopening, with
 * time moved by hand. The usual path is Open, Schedule with a fire time taken from the simulated
 * clock, Advance, then DeliverDue; the outcome is read from the captured log, deliveredCount and
 * Scheduled. Pending notifications live in a file in a temporary folder, so destroying the service
 * and calling Open again acts as a restart. Where the popup program matters, a shell script takes
 * its place and records its arguments, and those tests wait in real time because it is a separate
 * process.
 */
#include "engine/platform/DesktopNotificationService.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/NotificationDelivery.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/engine/storage/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using engine::DesktopNotificationService;
using storage_test::TempDir;

class DesktopNotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This folder stays empty. Used as the search path, it keeps a notify-send installed on
        // the machine from being found, so no test raises a real popup.
        std::filesystem::create_directories(noPrograms);
        engine::Log::SetConsoleEnabled(false);
    }
    void TearDown() override { engine::Log::SetConsoleEnabled(true); }

    // Gives null when the file cannot be opened, hence the check before registering. The channel
    // is registered again after each open, because Schedule refuses a request whose channel is
    // unknown. An empty searchPath means the folder without programs.
    std::unique_ptr<DesktopNotificationService> Open(std::string searchPath = {}) {
        auto s = DesktopNotificationService::Open(
            {.path = file, .desktopPopups = true, .searchPath = searchPath.empty() ? noPrograms : searchPath},
            clock);
        if (s) s->RegisterChannel({"main", "Main Channel", "All of them", 4});
        return s;
    }
    // The fire time counts from the simulated clock at the moment of the call, so a request made
    // after an Advance is due that much later.
    engine::NotificationRequest Request(std::string title, std::chrono::seconds in) const {
        return {"main", std::move(title), "Text", "small", "large", clock.UtcNow() + in};
    }

    // Must stay ahead of file and noPrograms: members are initialised in declaration order and
    // both paths are built from it.
    TempDir dir;
    std::string file = dir.File("prefs.sqlite3");
    std::string noPrograms = dir.File("empty-bin");
    engine::SimulatedClock clock;
    engine::LogCapture log;
};

TEST_F(DesktopNotificationServiceTest, ScheduledNotificationsSurviveReopenAndIdsAreNeverReused) {
    {
        // The key-value store shares the file: its table is left as it was.
        auto store = engine::KeyValueStore::Open(file);
        store->SetInt("kept", 7);
        ASSERT_TRUE(store->Save().IsOk());
    }
    int first = 0, second = 0;
    {
        auto s = Open();
        ASSERT_TRUE(s);
        first = s->Schedule(Request("Later", 3600s));
        second = s->Schedule(Request("Sooner", 60s));
        EXPECT_GT(first, 0);
        EXPECT_GT(second, first);
        // Cancels the newer of the two, so the highest id handed out no longer has a stored
        // notification when the file is reopened.
        s->Cancel(second);
    }
    auto s = Open();
    ASSERT_TRUE(s);
    // The first service was destroyed at the end of its scope, so what is listed here can only
    // have come from the file.
    auto scheduled = s->Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& n = scheduled[0];
    EXPECT_EQ(n.id, first);
    EXPECT_EQ(n.request.channelId, "main");
    EXPECT_EQ(n.request.title, "Later");
    EXPECT_EQ(n.request.text, "Text");
    EXPECT_EQ(n.request.smallIcon, "small");
    EXPECT_EQ(n.request.largeIcon, "large");
    EXPECT_EQ(n.request.fireTime, clock.UtcNow() + 3600s);
    // If ids 1 and 2 were handed out and 2 was cancelled, taking the highest remaining id plus one
    // would give 2 again. The result must be above 2, so the last id used has to survive the
    // restart as well.
    EXPECT_GT(s->Schedule(Request("Next", 10s)), second) << "a cancelled id is never handed out again";
    s->CancelAll();
    EXPECT_TRUE(s->Scheduled().empty());

    auto store = engine::KeyValueStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("kept"), 7);
}

// Reverses the order of the test above: here the service creates the file, and the store must
// accept a database it did not make itself.
TEST_F(DesktopNotificationServiceTest, OpenedBeforeTheStoreOnAFreshFileTheStoreStillOpensIt) {
    {
        auto s = Open();
        ASSERT_TRUE(s);
        ASSERT_GT(s->Schedule(Request("Kept", 60s)), 0);
    }
    auto store = engine::KeyValueStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "moved"))
        << "the file must not be taken for a foreign one";
    // A file set aside as damaged would show up in the folder with .corrupt- in its name, so this
    // checks the disk as well as the log.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    auto s = Open();
    ASSERT_EQ(s->Scheduled().size(), 1u);
}

TEST_F(DesktopNotificationServiceTest, DeliversWhenDueSoonestFirstAndForgetsDelivered) {
    auto s = Open();
    ASSERT_TRUE(s);
    ASSERT_GT(s->Schedule(Request("Ten", 10s)), 0);
    ASSERT_GT(s->Schedule(Request("Five", 5s)), 0);
    ASSERT_GT(s->Schedule(Request("AlsoTen", 10s)), 0);

    // One millisecond before the five second mark nothing may go out; 4.999 + 0.001 then reaches
    // it exactly, which shows that a fire time equal to the current time counts as due.
    clock.Advance(4.999);
    s->DeliverDue();
    EXPECT_EQ(s->deliveredCount(), 0);
    clock.Advance(0.001);
    s->DeliverDue();
    EXPECT_EQ(s->deliveredCount(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Notification [Main Channel] Five: Text"));
    // Time is now 105 seconds, past both remaining fire times. The first call delivers the two and
    // the second must find nothing.
    clock.Advance(100);
    s->DeliverDue();
    s->DeliverDue();
    EXPECT_EQ(s->deliveredCount(), 3) << "each notification is delivered once";
    EXPECT_TRUE(s->Scheduled().empty());

    // Delivery order is fire time, then scheduling order.
    std::vector<std::string> shown;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that skips unrelated log lines.
    for (const auto& line : log.Lines())
        if (line.message.rfind("Notification [", 0) == 0) shown.push_back(line.message);
    EXPECT_EQ(shown, (std::vector<std::string>{"Notification [Main Channel] Five: Text",
                                               "Notification [Main Channel] Ten: Text",
                                               "Notification [Main Channel] AlsoTen: Text"}));
    // Destroys the service before the file is opened again, so the check reads stored state and
    // not what this object holds in memory.
    s.reset();
    EXPECT_TRUE(Open()->Scheduled().empty()) << "delivered ones are gone from the file too";
}

TEST_F(DesktopNotificationServiceTest, CancelledNotificationIsNotDeliveredAndOverdueOnesAreAfterARestart) {
    {
        auto s = Open();
        const int cancelled = s->Schedule(Request("Cancelled", 5s));
        ASSERT_GT(s->Schedule(Request("Missed", 10s)), 0);
        s->Cancel(cancelled);
        s->Cancel(0);     // nothing stored under a name
        s->Cancel(98765); // unknown
    }
    // The missed one was due at 10 seconds and the clock now stands at 3600. It must still be
    // delivered, not dropped for being late.
    clock.Advance(3600); // the game was not running when it came due
    auto s = Open();
    s->DeliverDue();
    EXPECT_EQ(s->deliveredCount(), 1);
    EXPECT_TRUE(log.Contains("Missed: Text"));
    EXPECT_FALSE(log.Contains("Cancelled: Text"));
}

// The delivery system reaches the service through one static binding. A destroyed service has to
// clear that binding itself, or the last PostUpdate would follow a dangling pointer.
TEST_F(DesktopNotificationServiceTest, TheDeliverySystemPollsTheBoundServiceAndAServiceUnbindsWhenDestroyed) {
    auto s = Open();
    ASSERT_GT(s->Schedule(Request("Bound", 1s)), 0);
    engine::NotificationDelivery delivery;
    clock.Advance(2);
    delivery.PostUpdate(); // nothing bound: nothing happens
    EXPECT_EQ(s->deliveredCount(), 0);
    engine::NotificationService::Bind(s.get());
    delivery.PostUpdate();
    EXPECT_EQ(s->deliveredCount(), 1);
    s.reset();
    EXPECT_EQ(engine::NotificationService::Bound(), nullptr);
    delivery.PostUpdate(); // must not touch the destroyed service
}

TEST_F(DesktopNotificationServiceTest, UnregisteredChannelIsRefused) {
    auto s = Open();
    engine::NotificationRequest r = Request("Nowhere", 5s);
    r.channelId = "other";
    // Ids that are handed out start above 0, so 0 can stand for a refusal. Nothing may be stored
    // in that case.
    EXPECT_EQ(s->Schedule(r), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "channel \"other\" is not registered"));
    EXPECT_TRUE(s->Scheduled().empty());
}

TEST_F(DesktopNotificationServiceTest, WithoutNotifySendTheLogAloneShowsThemAndSaysSoOnce) {
    auto s = Open();
    ASSERT_GT(s->Schedule(Request("One", 1s)), 0);
    ASSERT_GT(s->Schedule(Request("Two", 2s)), 0);
    // Two separate deliveries, one second apart, so the missing program is met twice while its
    // message may appear once.
    clock.Advance(1);
    s->DeliverDue();
    clock.Advance(1);
    s->DeliverDue();
    EXPECT_EQ(s->deliveredCount(), 2);
    EXPECT_EQ(log.Count("notify-send not found"), 1u);
}

// A stand-in notify-send that writes its arguments, one a line, to a file.
std::string WriteFakeNotifySend(const TempDir& dir, const std::string& out, int exitCode) {
    // The exit code is part of the folder name, so scripts with different codes can sit side by
    // side in one temporary folder.
    const std::string bin = dir.File("bin-" + std::to_string(exitCode));
    std::filesystem::create_directories(bin);
    const std::string script = bin + "/notify-send";
    // The arguments go to a .tmp file that is renamed when complete, so once WaitForFile sees the
    // final name the content is whole.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out
                          << ".tmp'\n"
                          << "mv '" << out << ".tmp' '" << out << "'\nexit " << exitCode << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return bin;
}

// Polls in real time, since the simulated clock has no effect on a child process. It gives up
// after about 5 seconds (500 x 10 ms), and the last check decides the result.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(10ms);
    return std::filesystem::exists(path);
}

TEST_F(DesktopNotificationServiceTest, NotifySendGetsEachTextAsOneArgumentNeverThroughAShell) {
    const std::string out = dir.File("args.txt");
    const std::string pwned = dir.File("pwned");
    auto s = Open(WriteFakeNotifySend(dir, out, 0));
    // The title starts with a dash, so it would be read as an option without the "--" before it.
    // The substitutions in title and text would create the pwned file if a shell ever expanded
    // them.
    engine::NotificationRequest r = Request("-x $(touch " + pwned + ") ; echo hi", 1s);
    r.text = "two words `touch " + pwned + "`";
    ASSERT_GT(s->Schedule(r), 0);
    clock.Advance(1);
    s->DeliverDue();
    ASSERT_TRUE(WaitForFile(out));

    std::ifstream in(out);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    // One line stands for one argument, which works because neither text holds a newline. Four
    // entries show that the spaces did not split title or text.
    EXPECT_EQ(args, (std::vector<std::string>{"--app-name=Kwimbo", "--", r.title, r.text}));
    EXPECT_FALSE(std::filesystem::exists(pwned));

    // The output file appears before the script has exited, so the child gets a moment to end
    // before the next call collects it.
    std::this_thread::sleep_for(50ms);
    s->DeliverDue(); // reaps the finished child
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "notify-send"));
}

TEST_F(DesktopNotificationServiceTest, FailingNotifySendIsLoggedOnce) {
    const std::string out = dir.File("args.txt");
    auto s = Open(WriteFakeNotifySend(dir, out, 1));
    for (int i = 0; i < 2; ++i) {
        // Without this the file left by the first round would satisfy WaitForFile before the
        // second script has written anything.
        std::filesystem::remove(out);
        ASSERT_GT(s->Schedule(Request("Fails", 1s)), 0);
        clock.Advance(1);
        s->DeliverDue();
        ASSERT_TRUE(WaitForFile(out));
        // Reap the child once it has exited.
        for (int k = 0; k < 100 && !log.Contains(engine::LogLevel::Warning, "notify-send failed"); ++k) {
            std::this_thread::sleep_for(10ms);
            s->DeliverDue();
        }
    }
    // Both rounds run a script that exits with 1, yet one warning is expected. The failure does
    // not undo a delivery either, so the count below is 2.
    EXPECT_EQ(log.Count("notify-send failed"), 1u);
    EXPECT_EQ(s->deliveredCount(), 2) << "the log line is shown either way";
}

TEST_F(DesktopNotificationServiceTest, UnopenableFileIsReportedNotFatal) {
    std::filesystem::create_directories(file); // a folder where the file should be
    // Open reports the failure as null and an error in the log, so a caller must check the pointer
    // before using the service.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Notifications: cannot open"));
}

} // namespace
