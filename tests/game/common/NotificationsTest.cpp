/*
 * Runs the game's notification components inside a simulated harness and checks what reaches a
 * recording notification service and what lands in the preferences store. The fixture owns the
 * service, a temporary data folder and the current harness. Each start discards the old harness
 * and builds a new one over the same folder, so stored notification ids and settings carry over
 * while the service keeps what earlier runs scheduled. A test normally starts the game, which
 * schedules the automatic entries in its first frame, then acts on entries by index or through the
 * manager and compares the service's lists with the store. The last test repeats the restarts
 * against the desktop service.
 */
#include "game/common/Notifications.h"
#include "game/common/MobileNotificationsManager.h"

#include "engine/app/Harness.h"
#include "engine/platform/Locale.h"
#include "game/core/EventsManager.h"
#include "game/core/GameManager.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/platform/RecordingNotificationService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using testing_support::RecordingNotificationService;

// The id is also the preference key under which the scheduled notification's number is stored, and
// the title is built from it so that tests can find an entry by title. Hours, minutes and seconds
// are passed on unchecked, so a negative part stays negative.
Notifications::NotificationData Entry(std::string id, bool isAuto, int h, int m, int s) {
    Notifications::NotificationData d;
    d.id = id;
    d.auto_ = isAuto;
    d.title = "Title of " + id;
    d.description = "Text of " + id;
    d.hours = h;
    d.mins = m;
    d.secs = s;
    return d;
}

// The game's notification setup of one run: both components on one object, the definitions
// set before the first frame.
Notifications& AddNotifications(engine::Harness& h) {
    auto& go = h.world().CreateObject("Notifications");
    go.AddComponent<MobileNotificationsManager>();
    auto& n = go.AddComponent<Notifications>();
    // Tests address these entries by position: 0 is due after 24 hours, 1 after 5415 seconds and 2
    // after 300 seconds. Only the first two are automatic, so a plain start schedules two
    // notifications. Reordering the list breaks the tests that use an index.
    n.notis = {Entry("daily", true, 24, 0, 0), Entry("comeback", true, 1, 30, 15),
               Entry("manual", false, 0, 5, 0)};
    return n;
}

// Runs of the game over one data folder; the notification service outlives them, as the
// device's does.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the string has to be writable, and
        // it holds the real folder name only after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "kwimbo-noti-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dataDir = tmpl;
        engine::NotificationService::Bind(&service);
    }
    void TearDown() override {
        // The harness works on the data folder, so it is destroyed before the folder is removed.
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        harness.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// Ends the running game (if any) and starts it again `later` on the UTC clock; runs its
    /// first frame.
    Notifications& StartGame(std::chrono::seconds later = 0s) {
        // Assigning the new harness alone would construct it while the old one was still alive,
        // leaving two games over one data folder for a moment. The reset ends the old run first.
        harness.reset();
        harness = std::make_unique<engine::Harness>(engine::HarnessOptions{.dataDir = dataDir});
        // The offset counts from the fixed default start, not from the previous run: StartGame(2h)
        // followed by StartGame(5h) puts the second run three hours after the first.
        harness->clock().SetUtc(engine::SimulatedClock::DefaultStart() + later);
        Notifications& n = AddNotifications(*harness);
        // The entries are already in place here, because this first frame is what schedules the
        // automatic ones.
        harness->Step();
        startUtc = harness->clock().UtcNow(); // the first frame's time
        return n;
    }

    /// The scheduled notifications by title.
    std::map<std::string, engine::ScheduledNotification> ScheduledByTitle() const {
        // Two notifications with the same title collapse into one map entry, the later one
        // winning. Tests looking for duplicates therefore also check the size of the service's own
        // list.
        std::map<std::string, engine::ScheduledNotification> out;
        for (const auto& s : service.Scheduled())
            out[s.request.title] = s;
        return out;
    }

    // Declared ahead of the harness, so it is destroyed after it and is still there while the
    // game's components are torn down.
    RecordingNotificationService service;
    std::string dataDir;
    std::unique_ptr<engine::Harness> harness;
    // Set by StartGame only; a test that builds its own harness must not compare against it.
    std::chrono::system_clock::time_point startUtc;
};

TEST_F(NotificationsTest, ChannelIsRegisteredAtCreationAndUsedForEveryNotification) {
    StartGame();
    ASSERT_EQ(service.channels.size(), 1u);
    const auto& c = service.channels[0];
    EXPECT_EQ(c.id, "mainChannel");
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, 4);
    // Registration has to be the very first call the service sees, ahead of the cancelling and
    // scheduling done in the first frame.
    EXPECT_EQ(service.calls.front(), "channel:mainChannel");

    ASSERT_EQ(service.scheduled.size(), 2u);
    for (const auto& s : service.scheduled) {
        EXPECT_EQ(s.request.channelId, "mainChannel");
        EXPECT_EQ(s.request.smallIcon, "smallicon");
        EXPECT_EQ(s.request.largeIcon, "largeicon");
    }
    // Creating a channel also makes it the current one, so the name moves from mainChannel to
    // events below.
    EXPECT_EQ(MobileNotificationsManager::instance->currentChannel, "mainChannel");
    MobileNotificationsManager::instance->CreateChannel("events");
    EXPECT_EQ(MobileNotificationsManager::instance->currentChannel, "events");
    EXPECT_EQ(service.channels.back().id, "events");
}

TEST_F(NotificationsTest, EachStartReplacesTheAutomaticNotificationsWithFreshOnes) {
    StartGame();
    StartGame(2h);
    StartGame(5h);

    // Exactly one of each automatic notification, due its delay after the latest start; the
    // earlier ones were cancelled by the ids kept in the store across the restarts.
    const auto byTitle = ScheduledByTitle();
    // The raw list shows leftovers that the map would hide: without the cancelling, three starts
    // would leave six notifications here.
    ASSERT_EQ(service.scheduled.size(), 2u);
    ASSERT_EQ(byTitle.size(), 2u);
    const auto& daily = byTitle.at("Title of daily");
    const auto& comeback = byTitle.at("Title of comeback");
    EXPECT_EQ(daily.request.fireTime, startUtc + 24h);
    // 1 hour 30 minutes 15 seconds is 3600 + 1800 + 15 = 5415 seconds.
    EXPECT_EQ(comeback.request.fireTime, startUtc + 5415s);
    EXPECT_EQ(daily.request.text, "Text of daily");
    // Three starts times two automatic entries gives six. The first start counts too, although it
    // had nothing stored to cancel.
    EXPECT_EQ(service.cancelled.size(), 6u) << "every automatic entry is cancelled before it is scheduled";

    // The ids are stored (and saved) under the notification names.
    harness->ReopenStore();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("daily"), daily.id);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("comeback"), comeback.id);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("manual")) << "an entry without auto is not scheduled at start";
}

TEST_F(NotificationsTest, DelayIsHoursMinutesAndSecondsFromNow) {
    struct Case {
        int h, m, s;
        std::chrono::seconds expected;
    };
    // The parts are simply added up, with no range limits: 48 hours does not wrap at a day, and 90
    // minutes less 30 seconds is 5400 - 30 = 5370. A zero delay is due at once.
    const Case cases[] = {{1, 30, 15, 5415s}, {0, 0, 0, 0s}, {48, 0, 0, 172800s}, {0, 90, -30, 5370s}};
    Notifications& n = StartGame();
    // Moving the clock off the start time makes a delay counted from the start of the game differ
    // from one counted from now.
    harness->StepSeconds(3.0f);
    const auto now = engine::Time::UtcNow();
    for (const Case& c : cases) {
        // The slot is overwritten under the same id, so the next CreateNoti finds the number
        // stored by the previous round and replaces that notification.
        n.notis[2] = Entry("manual", false, c.h, c.m, c.s);
        n.CreateNoti(2);
        EXPECT_EQ(ScheduledByTitle().at("Title of manual").request.fireTime, now + c.expected)
            << c.h << "h " << c.m << "m " << c.s << "s";
    }
    // Two automatic entries plus one manual entry, however many times the manual one was created.
    EXPECT_EQ(service.scheduled.size(), 3u) << "re-creating one entry replaces it";
}

TEST_F(NotificationsTest, DelayIsRoundedToTheNearestSecond) {
    StartGame();
    auto* manager = MobileNotificationsManager::instance;
    const auto now = engine::Time::UtcNow();
    // The two halves show that ties go to the even second: 2.5 becomes 2 while 3.5 becomes 4.
    const std::pair<double, std::chrono::seconds> cases[] = {{9.4, 9s}, {9.6, 10s}, {2.5, 2s}, {3.5, 4s}};
    for (const auto& [delay, expected] : cases) {
        manager->CreateNotification("n", "rounded", "", std::chrono::duration<double>(delay));
        EXPECT_EQ(service.scheduled.back().request.fireTime, now + expected) << delay;
    }
}

TEST_F(NotificationsTest, CancelAndCreateByIndexActOnTheRightEntry) {
    Notifications& n = StartGame();
    // Read before anything is cancelled, to prove below that the service was given the number
    // stored at the start.
    const int comebackId = engine::PlayerPrefs::GetInt("comeback");

    n.CancelNoti(1);
    auto byTitle = ScheduledByTitle();
    EXPECT_EQ(byTitle.count("Title of comeback"), 0u);
    EXPECT_EQ(byTitle.count("Title of daily"), 1u);
    EXPECT_EQ(service.cancelled.back(), comebackId);

    n.CreateNoti(2);
    EXPECT_EQ(ScheduledByTitle().count("Title of manual"), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("manual"), service.scheduled.back().id);

    // Every request to the service is recorded, so an unchanged count proves that neither method
    // reached it. Index 3 is one past the last entry, and -1 covers the negative side.
    const size_t calls = service.calls.size();
    for (int index : {3, 100, -1}) {
        n.CreateNoti(index);
        n.CancelNoti(index);
    }
    EXPECT_EQ(service.calls.size(), calls) << "indices outside the list do nothing";

    // Cancelling a name never scheduled cancels id 0, which matches nothing.
    MobileNotificationsManager::instance->CancelNotification("never");
    EXPECT_EQ(service.cancelled.back(), 0);
    // The daily and manual entries remain, as the comeback one was cancelled above.
    EXPECT_EQ(service.scheduled.size(), 2u);

    n.CancelAllNotis();
    EXPECT_EQ(service.calls.back(), "cancelAll");
    EXPECT_TRUE(service.scheduled.empty());
}

TEST_F(NotificationsTest, NotificationSettingOffSchedulesNothing) {
    struct Case {
        const char* name;
        std::optional<float> stored;
        bool on;
    };
    // A stored 0.5 counts as off, so the setting is not read as "anything but zero is on".
    const Case cases[] = {
        {"absent", std::nullopt, true}, {"1", 1.0f, true}, {"0", 0.0f, false}, {"0.5", 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This run leaves two notifications and their stored ids behind, giving the second start
        // something to cancel.
        StartGame(); // with the setting absent: on
        ASSERT_EQ(service.scheduled.size(), 2u);
        if (c.stored)
            engine::PlayerPrefs::SetFloat("NOTIFICATION_ACTIVE", *c.stored);
        else
            engine::PlayerPrefs::DeleteKey("NOTIFICATION_ACTIVE");
        // The next start builds a new harness that reads the data folder, so the change has to be
        // saved before this one goes.
        ASSERT_TRUE(engine::PlayerPrefs::Save().IsOk());

        Notifications& n = StartGame(1h);
        EXPECT_EQ(MobileNotificationsManager::NotificationsEnabled(), c.on);
        // The earlier ones are cancelled either way; fresh ones only with the setting on.
        EXPECT_EQ(service.scheduled.size(), c.on ? 2u : 0u);
        // The setting also holds back an entry created by hand, not just those scheduled at start.
        n.CreateNoti(2);
        EXPECT_EQ(ScheduledByTitle().count("Title of manual"), c.on ? 1u : 0u);
        if (!c.on) {
            EXPECT_TRUE(harness->log().Contains("Notifications are off: \"daily\" not scheduled"));
        }
        // Both sides are cleared for the next case: the store loses the setting and the ids, and
        // the service, which outlives the harness, loses its notifications.
        engine::PlayerPrefs::DeleteAll();
        ASSERT_TRUE(engine::PlayerPrefs::Save().IsOk());
        service.CancelAll();
    }
}

// The settings panel's switch: the application manager's flag and the hub's OnChangeSound.
TEST_F(NotificationsTest, SwitchingTheSettingCancelsThenSchedulesAgainAndIsStored) {
    harness.reset();
    harness = std::make_unique<engine::Harness>(engine::HarnessOptions{.dataDir = dataDir});
    // StartGame adds no GameManager, so this test assembles its own world, with the manager
    // present before the first frame.
    auto& manager = harness->world().CreateObject("GameManager").AddComponent<Pobbin::Game::GameManager>();
    AddNotifications(*harness);
    harness->Step();
    ASSERT_EQ(service.scheduled.size(), 2u);

    // The event carries no value, so the flag must be changed before it is cast.
    manager.isNotificationsOn = false;
    EventsManager::CastChangeSound();
    EXPECT_TRUE(service.scheduled.empty());
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("NOTIFICATION_ACTIVE", -1), 0.0f);
    EventsManager::CastChangeSound(); // unchanged: nothing more happens
    EXPECT_TRUE(service.scheduled.empty());

    manager.isNotificationsOn = true;
    EventsManager::CastChangeSound();
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("NOTIFICATION_ACTIVE", -1), 1.0f);
    const auto byTitle = ScheduledByTitle();
    EXPECT_EQ(byTitle.size(), 2u);
    EXPECT_EQ(byTitle.count("Title of manual"), 0u) << "only the automatic ones";
}

TEST_F(NotificationsTest, TextIdsReadInTheDevicesLanguageThenEnglish) {
    harness = std::make_unique<engine::Harness>(engine::HarnessOptions{.dataDir = dataDir});
    auto& n = harness->world().CreateObject("Texts").AddComponent<Notifications>();
    // German has no entry for D, so the fallback to English works id by id rather than by whole
    // language. Japanese has no table at all, and an id found nowhere comes back unchanged.
    n.translations = {{"en", {{"T", "Come back"}, {"D", "The candy waits"}}}, {"de", {{"T", "Komm zurück"}}}};
    const struct {
        const char* locale;
        const char* title;
        const char* text;
    } cases[] = {{"en-US", "Come back", "The candy waits"},
                 {"de-DE", "Komm zurück", "The candy waits"},
                 {"ja-JP", "Come back", "The candy waits"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ASSERT_TRUE(engine::Locale::SetCurrent(c.locale));
        EXPECT_EQ(n.GetTranslation("T"), c.title);
        EXPECT_EQ(n.GetTranslation("D"), c.text);
        EXPECT_EQ(n.GetTranslation("unknown id"), "unknown id");
    }
    // The locale is changed through a static function, so it is put back before other tests run.
    ASSERT_TRUE(engine::Locale::SetCurrent("en-US"));
}

TEST_F(NotificationsTest, InstancesAreTheLatestAndClearedWhenDestroyed) {
    StartGame();
    auto* first = MobileNotificationsManager::instance;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Notifications::instance, nullptr);

    // The newest manager takes over the instance even though the first one is still alive on its
    // own object.
    auto& second = harness->world().CreateObject("Second").AddComponent<MobileNotificationsManager>();
    EXPECT_EQ(MobileNotificationsManager::instance, &second);
    harness->world().Destroy(second.gameObject());
    harness->Step();
    // The instance does not fall back to the first manager, which still exists; it stays null
    // until another one is created.
    EXPECT_EQ(MobileNotificationsManager::instance, nullptr) << "no dangling instance";

    harness.reset();
    EXPECT_EQ(Notifications::instance, nullptr);
}

TEST_F(NotificationsTest, WithoutAManagerNothingIsScheduledAndTheFaultIsLogged) {
    harness = std::make_unique<engine::Harness>(engine::HarnessOptions{.dataDir = dataDir});
    auto& n = harness->world().CreateObject("Alone").AddComponent<Notifications>();
    n.notis = {Entry("daily", true, 1, 0, 0)};
    // The entry is automatic, so the first frame tries to schedule it and must end in a logged
    // error rather than a crash.
    harness->Step();
    EXPECT_TRUE(service.scheduled.empty());
    EXPECT_TRUE(harness->log().Contains(engine::LogLevel::Error, "no MobileNotificationsManager"));
}

// The same runs on the desktop service: the notifications live in the data folder's file
// beside the store, and are shown when due while the game runs.
TEST(DesktopNotificationsGameTest, RestartsKeepOneNotificationOfEachNameAndDueOnesAreShown) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kwimbo-noti-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    // An empty search folder guarantees that notify-send is not found, whatever the machine has
    // installed, so no real popup appears and the log line below is predictable.
    const std::string empty = dir + "/no-programs";
    std::filesystem::create_directories(empty);
    for (int run = 0; run < 3; ++run) {
        engine::Harness h(engine::HarnessOptions{.dataDir = dir});
        auto service = engine::DesktopNotificationService::Open(
            {.path = dir + "/prefs.sqlite3", .desktopPopups = true, .searchPath = empty}, h.clock());
        ASSERT_TRUE(service);
        engine::NotificationService::Bind(service.get());
        auto& go = h.world().CreateObject("Notifications");
        go.AddComponent<MobileNotificationsManager>();
        auto& n = go.AddComponent<Notifications>();
        n.notis = {Entry("daily", true, 24, 0, 0), Entry("soon", true, 0, 0, 10)};
        h.Step();
        // Each run has a new harness and a new service over the same file, so a count of two means
        // the previous run's notifications were read back and replaced.
        ASSERT_EQ(service->Scheduled().size(), 2u) << "run " << run;

        if (run == 2) {
            // Eleven seconds passes the 10-second delay of one entry and leaves the 24-hour one
            // waiting. Once shown, the due entry leaves the schedule.
            h.StepSeconds(11.0f);
            EXPECT_EQ(h.log().Count("Notification [Default Channel] Title of soon: Text of soon"), 1u);
            EXPECT_TRUE(h.log().Contains("notify-send not found"));
            ASSERT_EQ(service->Scheduled().size(), 1u);
            EXPECT_EQ(service->Scheduled()[0].request.title, "Title of daily");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
