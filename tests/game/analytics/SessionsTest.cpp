// Sessions: opened at the end of start-up and on resume, closed on pause and quit; interruption
// tokens; the launch events and the user data they maintain.
#include "AnalyticsTestSupport.h"

#include <chrono>

using namespace analytics_test;

namespace {

/// Start-up with attribution already present, so events reach the recording SDK at once.
struct Sent {
    // Keeps a reference to the run, so the run has to outlive it. Later calls see events sent
    // after construction, and one object can serve a whole test.
    explicit Sent(GameRun& run) : run(run) {}
    // Searches from the newest event back, so after several sessions it finds the latest event of
    // that name. The result refers to the recorder's own entry and is not a copy.
    const testing_sdk::RecordedEvent& Last(std::string_view name) const {
        const auto& events = run.sdks.amplitude.events;
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return *it;
        // A missing event marks the test as failed but does not stop it, so something valid must
        // be returned. The static empty event gives callers a reference that stays alive.
        static testing_sdk::RecordedEvent none;
        ADD_FAILURE() << "no event " << name;
        return none;
    }
    std::size_t Count(std::string_view name) const {
        std::size_t n = 0;
        for (const auto& e : run.sdks.amplitude.events)
            n += e.name == name;
        return n;
    }
    GameRun& run;
};

// Ten frames are enough for the five waiting entries of a first run. The final ASSERT leaves only
// this helper when it fails; the calling test carries on.
void StartWithAttribution(GameRun& run) {
    run.Start();
    run.DeliverConversion(R"({"media_source":"ads"})");
    run.Step(10);
    ASSERT_EQ(run.module().eventsToTrack().Count(), 0u);
}

// Returns the tracker's live record by reference, so a test that holds on to it sees the values
// change with later events.
AnalyticsUserData& UserData(GameRun& run) {
    return run.module().analyticsTracker()->userData();
}

} // namespace

TEST_F(AnalyticsTest, FirstRunSendsFirstLaunchThenSessionStart) {
    GameRun run(dataDir());
    StartWithAttribution(run);
    Sent sent(run);
    const auto names = run.sdks.amplitude.EventNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "LAUNCH_FIRST_TIME");
    EXPECT_EQ(names[1], "LAUNCH_SESSION_STARTED");
    EXPECT_TRUE(run.sdks.amplitude.events[0].properties.empty());
    // The values are text because these events waited in the queue; events sent after attribution
    // show typed values in the tests below. With no earlier session, time_since_last is 0.
    EXPECT_EQ(testing_sdk::Describe(run.sdks.amplitude.events[1].properties),
              "{session_during_day=text:1,time_since_last=text:0,session_interrupted=text:False}");
    const auto& user = UserData(run);
    EXPECT_EQ(user.sessionCount, 1);
    EXPECT_EQ(user.uninterruptedSessionCount, 1);
    EXPECT_EQ(user.activeDaysAfterInstall, 0);
    // The first launch has been tracked by now, and clearing this flag is what keeps later
    // sessions from reporting it again.
    EXPECT_FALSE(user.isNewUser);
    EXPECT_EQ(user.analyticsModuleVersion, "2.4.9");
    EXPECT_EQ(user.idfa_gaid, AnalyticsModule::EMPTY_IDFA_GAID);
    EXPECT_EQ(user.appsFlyerId, run.sdks.appsFlyer.appsFlyerId);
}

TEST_F(AnalyticsTest, PauseAndResumeCloseAndOpenSessionsAndCountDays) {
    GameRun run(dataDir());
    StartWithAttribution(run);
    Sent sent(run);

    // A session of 59.9 seconds reports 59.
    run.harness->clock().Advance(59.9 - 10.0 / 60.0 - 1.0 / 60.0);
    // The ten frames of StartWithAttribution and this one take 11/60 of a second, and the clock
    // was advanced by the rest, which makes 59.9 seconds in total. The reported time is cut to
    // whole seconds, so 59 and not 60.
    run.Step();
    run.harness->world().NotifyPause(true);
    EXPECT_FALSE(run.module().HasOpenSession());
    EXPECT_EQ(testing_sdk::Describe(sent.Last("LAUNCH_SESSION_COMPLETED").properties),
              "{session_time=int:59,session_during_day=int:1,session_interrupted=bool:False}");
    // Upload comes after the completed event, so that event is part of what is sent before the app
    // goes to the background.
    EXPECT_EQ(run.sdks.amplitude.calls.back(), "uploadEvents");

    // A second pause does nothing; neither does a resume with a session open.
    const std::size_t before = run.sdks.amplitude.events.size();
    run.harness->world().NotifyPause(true);
    EXPECT_EQ(run.sdks.amplitude.events.size(), before);

    // Resume later the same UTC day.
    run.harness->clock().Advance(3600);
    run.harness->world().NotifyPause(false);
    EXPECT_TRUE(run.module().HasOpenSession());
    // The hour in the background is reported as time since the last session, and the second
    // session of the day gets number 2.
    EXPECT_EQ(testing_sdk::Describe(sent.Last("LAUNCH_SESSION_STARTED").properties),
              "{session_during_day=int:2,time_since_last=long:3600,session_interrupted=bool:False}");
    run.harness->world().NotifyPause(false);
    EXPECT_EQ(sent.Count("LAUNCH_SESSION_STARTED"), 2u);

    // Resume on the next UTC day: a new active day, the day's count restarts.
    run.harness->world().NotifyPause(true);
    run.harness->clock().Advance(24 * 3600);
    run.harness->world().NotifyPause(false);
    // The number within the day falls back to 1, while sessionCount keeps growing across days and
    // reaches 3.
    EXPECT_EQ(TextOf(sent.Last("LAUNCH_SESSION_STARTED").properties, "session_during_day"), "1");
    EXPECT_EQ(UserData(run).activeDaysAfterInstall, 1);
    EXPECT_EQ(UserData(run).sessionCount, 3);
    EXPECT_EQ(sent.Count("LAUNCH_FIRST_TIME"), 1u);
    // Time in game counts foreground time only, up to the last event.
    EXPECT_EQ(UserData(run).timeSpentInGame, 59);
}

TEST_F(AnalyticsTest, TheSameDayOfTheYearInAnotherYearIsAnotherDay) {
    GameRun run(dataDir());
    StartWithAttribution(run);
    run.harness->world().NotifyPause(true);
    run.harness->clock().Advance(365.0 * 24 * 3600); // 2026 is not a leap year: same day, next year
    run.harness->world().NotifyPause(false);
    // Comparing the day of the year alone would take both sessions for the same day. The count
    // goes up by 1, not 365, because it counts days with a session and not days gone by.
    EXPECT_EQ(UserData(run).activeDaysAfterInstall, 1);
    EXPECT_EQ(UserData(run).sessionDuringDayCount, 1);
}

TEST_F(AnalyticsTest, AnActiveTokenMarksTheSessionsItSpansAsInterrupted) {
    GameRun run(dataDir());
    StartWithAttribution(run);
    Sent sent(run);
    auto tracker = run.module().settings()->FindTracker<GameAnalyticsTracker>();
    ASSERT_TRUE(tracker);
    // Changing the flag is enough, with no further call to the module: its state is looked up when
    // a session closes or opens.
    tracker->token().isActive = true;
    run.harness->world().NotifyPause(true);
    EXPECT_EQ(TextOf(sent.Last("LAUNCH_SESSION_COMPLETED").properties, "session_interrupted"), "True");
    run.harness->world().NotifyPause(false);
    EXPECT_EQ(TextOf(sent.Last("LAUNCH_SESSION_STARTED").properties, "session_interrupted"), "True");
    // Both sessions count, but the one opened under the active token is left out of the
    // uninterrupted count, so that stays at 1.
    EXPECT_EQ(UserData(run).sessionCount, 2);
    EXPECT_EQ(UserData(run).uninterruptedSessionCount, 1);

    tracker->token().isActive = false;
    EXPECT_FALSE(run.module().IsAnyInterruptionTokenActive());
    // Removing a token takes out one registration only.
    SessionInterruptionToken extra(true);
    // Registered twice on purpose. The tracker's own token was switched off above, so the answers
    // below depend on this one: after one removal a registration is left, after the second none
    // is.
    run.module().AddInterruptionToken(extra);
    run.module().AddInterruptionToken(extra);
    run.module().RemoveInterruptionToken(extra);
    EXPECT_TRUE(run.module().IsAnyInterruptionTokenActive());
    run.module().RemoveInterruptionToken(extra);
    EXPECT_FALSE(run.module().IsAnyInterruptionTokenActive());
}

TEST_F(AnalyticsTest, QuitClosesAnOpenSessionOnly) {
    {
        GameRun run(dataDir());
        StartWithAttribution(run);
        Sent sent(run);
        // The session is still open, so quitting sends its completed event and then uploads, just
        // as a pause does.
        run.harness->world().NotifyQuit();
        EXPECT_EQ(sent.Count("LAUNCH_SESSION_COMPLETED"), 1u);
        EXPECT_EQ(run.sdks.amplitude.calls.back(), "uploadEvents");
    }
    GameRun run(dataDir());
    StartWithAttribution(run);
    Sent sent(run);
    // Pausing closes the session, so the quit that follows finds none open and must not report the
    // same session twice.
    run.harness->world().NotifyPause(true);
    run.harness->world().NotifyQuit();
    EXPECT_EQ(sent.Count("LAUNCH_SESSION_COMPLETED"), 1u) << "quit after a pause sends nothing more";
}

TEST_F(AnalyticsTest, PauseBeforeStartUpHasOpenedTheFirstSessionIsIgnored) {
    GameRun run(dataDir());
    (void)AnalyticsModule::Initialize();
    // Start-up waits for the advertising id. Using Initialize with a single frame, and leaving the
    // id unanswered, keeps the module at the stage where no session has been opened yet.
    run.Step();
    run.harness->world().NotifyPause(true);
    run.harness->world().NotifyPause(false);
    EXPECT_FALSE(run.module().HasOpenSession()) << "start-up opens the first session, not a resume";
    run.sdks.advertisingId.Answer("", false, "");
    run.Step(3);
    EXPECT_TRUE(run.module().HasOpenSession());
    // If the early resume had opened a session, start-up's own would have made this 2.
    EXPECT_EQ(UserData(run).sessionCount, 1);
}

TEST_F(AnalyticsTest, AnEventBeforeTheFirstSessionIsReportedAndStillUpdatesLastSeen) {
    GameRun run(dataDir());
    (void)AnalyticsModule::Initialize();
    run.module().TrackEvent("too early");
    EXPECT_TRUE(
        run.log().Contains(engine::LogLevel::Error,
                           "The event 'too early' happened BEFORE Session Start! Please report this to the "
                           "Core Team and try to find reproduction steps."));
    // No frame has run since the event, so the clock still shows the moment of tracking and the
    // two times can be compared for equality.
    EXPECT_EQ(UserData(run).lastSeen, AnalyticsUserData::UnixSeconds(engine::Time::UtcNow()));
}
