// Trackers: events held while no session is open, the game's tracker and user data, and the
// game's entry that starts the module.
#include "AnalyticsTestSupport.h"

#include "game/analytics/NoUserDataScriptableTracker.h"
#include "game/analytics/game/AnalyticsManager.h"

using namespace analytics_test;

// Follows one event through the hold. It is kept by the tracker itself, not in the module's queue,
// and neither the opening of a session nor the arrival of attribution sends it; only the tracker's
// next event does.
TEST_F(AnalyticsTest, EventsHeldBeforeTheFirstSessionFollowTheTrackersNextEvent) {
    // A tracker that tracks nothing of its own at start-up.
    GameRun run(dataDir(), R"({"amplitudeApiKey":"k","trackers":[{"type":"AnalyticsModuleTracker"},)"
                           R"({"type":"NoUserDataScriptableTracker","name":"quiet"}]})");
    (void)AnalyticsModule::Initialize();
    auto tracker = run.module().settings()->FindTracker<NoUserDataScriptableTracker>();
    ASSERT_TRUE(tracker);
    ValueMap data;
    (void)data.TryAdd("reused", std::int32_t{1});
    tracker->TrackEvent("held", &data);
    data.Clear(); // the caller may reuse its map: the held event kept a copy
    (void)data.TryAdd("reused", std::int32_t{2});
    EXPECT_EQ(tracker->heldEventCount(), 1u);

    run.sdks.advertisingId.Answer("", false, "");
    run.Step(3);
    run.DeliverConversion(R"({"media_source":"ads"})");
    // By now a session is open and the module's queue has been drained, so events are sent
    // directly and the order recorded below is the order of the tracker's calls.
    run.Step(20);
    EXPECT_EQ(tracker->heldEventCount(), 1u) << "held until the tracker tracks again";
    tracker->TrackEvent("next", &data);
    EXPECT_EQ(tracker->heldEventCount(), 0u);
    const auto names = run.sdks.amplitude.EventNames();
    ASSERT_GE(names.size(), 2u);
    // The new event goes out first and the held one after it, so events from before the session
    // arrive later than the event that released them.
    EXPECT_EQ(names[names.size() - 2], "next");
    EXPECT_EQ(names.back(), "held");
    // The map held 2 when the event was finally sent. Value 1 proves the copy was made while
    // tracking, so holding must never keep the caller's pointer.
    EXPECT_EQ(TextOf(run.sdks.amplitude.events.back().properties, "reused"), "1");
}

// The endpoint number 1 in the settings text selects AppsFlyer for the level-end event, while the
// start event still goes to Amplitude. The setting therefore does not redirect everything the
// tracker sends.
TEST_F(AnalyticsTest, TheGameTrackerSendsItsStartAndLevelEndEvents) {
    GameRun run(dataDir(),
                R"({"amplitudeApiKey":"k","trackers":[)"
                R"({"type":"AnalyticsModuleTracker"},{"type":"GameAnalyticsTracker","m_endPoint":1}]})");
    run.Start();
    run.DeliverConversion(R"({"media_source":"ads"})");
    run.Step(20);
    // Index 2, because the first launch and the session start of the module's own tracker come
    // before it.
    EXPECT_EQ(run.sdks.amplitude.EventNames()[2], "Initializing my awesome game tracker!");
    auto tracker = run.module().settings()->FindTracker<GameAnalyticsTracker>();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->m_endPoint, ETrackingEndpoint::APPSFLYER);
    tracker->TrackLevelEnd(4, 2);
    EXPECT_EQ(run.sdks.appsFlyer.calls.back(), "sendEvent game_level_completed {level=4,stars=2}");
    // The game's record exists, under its key, and adds no user properties.
    EXPECT_EQ(run.Stored("Tummo_UserData"), R"({"playerPrefsKey":"Tummo_UserData"})");
    // The record's storage key must stay out of the user properties; TextOf gives "<absent>" for a
    // property that is not there.
    EXPECT_EQ(TextOf(run.sdks.amplitude.events.back().userProperties, "playerPrefsKey"), "<absent>");
}

TEST_F(AnalyticsTest, ForcedConversionTextActsLikeTheSdksDelivery) {
    GameRun run(dataDir());
    run.Start();
    auto tracker = run.module().settings()->FindTracker<GameAnalyticsTracker>();
    tracker->ForceUpdateAppsFlyerConversionData(R"({"media_source":"forced"})");
    // True right after the call, without a frame step and without a delivery from the SDK, so the
    // forced text is taken in at once.
    EXPECT_TRUE(run.module().conversionData().HasReceivedData());
    run.Step(20);
    EXPECT_EQ(run.sdks.appsFlyer.eventNames, std::vector<std::string>{"INSTALL_PARAMETERS_RECEIVED"});
    EXPECT_EQ(TextOf(run.sdks.amplitude.events.back().userProperties, "media_source"), "forced");
}

TEST_F(AnalyticsTest, TheGameEntryStartsTheModuleOnceAndKeepsTheFirstManager) {
    GameRun run(dataDir());
    auto& first = run.harness->world().CreateObject("Analytics").AddComponent<AnalyticsManager>();
    // Adding the component already runs its start-up code: the instance, the log line and the
    // tracker are all checked without a frame step.
    EXPECT_EQ(AnalyticsManager::instance, &first);
    EXPECT_TRUE(run.log().Contains("AWAKE ANALITICS"));
    ASSERT_NE(AnalyticsModule::instance(), nullptr);
    ASSERT_TRUE(first.myGameTracker);

    auto& second = run.harness->world().CreateObject("Analytics 2").AddComponent<AnalyticsManager>();
    EXPECT_EQ(AnalyticsManager::instance, &first);
    // A second manager leaves the static instance alone and stays without a tracker, so callers
    // should go through the instance.
    EXPECT_FALSE(second.myGameTracker);
    EXPECT_EQ(run.log().Count("Analytics Module is already starting!"), 0u) << "the second never starts it";

    run.sdks.advertisingId.Answer("", false, "");
    run.Step(3);
    EXPECT_TRUE(AnalyticsModule::isInitialized());
    // No attribution has arrived, so the event is queued, and as the newest one it sits at the
    // last index.
    first.TrackLevelEnd(3, 1);
    const auto& queue = run.module().eventsToTrack();
    EXPECT_EQ(queue.At(queue.Count() - 1).eventName, "game_level_completed");
}
