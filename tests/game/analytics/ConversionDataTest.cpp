// Install-attribution data: parsing, the received and timeout states, storage and callbacks.
#include "AnalyticsTestSupport.h"

#include "game/analytics/AppsFlyerAdapter.h"
#include "game/analytics/AppsflyerCallbacks.h"
#include "game/analytics/UserDataLoader.h"

using namespace analytics_test;

namespace {
// Feeds attribution answers to ConversionData, first on its own and then inside a running module,
// and checks the stored entries, the received and timeout flags, and the events held back until an
// answer comes. Entries joins the two parallel lists into one key=value; string, so a single
// comparison covers keys, values and order. Tests on a running module start it, then deliver an
// answer or move the clock past the wait, and step frames before reading what the recording SDKs
// were given. Data under dataDir() outlives a GameRun, which the restart test relies on.
std::string Entries(const ConversionData& d) {
    std::string out;
    for (std::size_t i = 0; i < d.keys().size(); ++i)
        out += d.keys()[i] + "=" + d.values()[i] + ";";
    return out;
}
} // namespace

TEST_F(AnalyticsTest, ConversionTextBecomesEntriesAndFlags) {
    GameRun run(dataDir());
    struct Case {
        const char* text;
        const char* entries;
        bool received, timeout;
    };
    // A parsed media_source of "timeout" sets only the timeout flag. Text that is not a JSON
    // object, even a valid array such as [1,2], becomes one marker entry and still counts as
    // received. An empty object sets neither flag. Nested objects are kept as their JSON text and
    // null as a marker string.
    const Case cases[] = {
        {R"({"media_source":"ads","is_first_launch":true,"cost":0.5,"clicks":12,"agency":null,"extra":{"a":[1]}})",
         "media_source=ads;is_first_launch=True;cost=0.5;clicks=12;agency=__ANALYTICS_MODULE_NULL_VALUE;"
         "extra={\"a\":[1]};",
         true, false},
        {R"({"media_source":"timeout"})", "media_source=timeout;", false, true},
        {"not json at all", "media_source=invalid_json_format;", true, false},
        {"[1,2]", "media_source=invalid_json_format;", true, false},
        {"{}", "", false, false},
    };
    for (const Case& c : cases) {
        // A new object for each row, because flags can outlast the text that set them, as the
        // blank-text check below shows.
        ConversionData data;
        data.SetConversionData(c.text);
        EXPECT_EQ(Entries(data), c.entries) << c.text;
        EXPECT_EQ(data.HasReceivedData(), c.received) << c.text;
        EXPECT_EQ(data.HasTimeoutData(), c.timeout) << c.text;
    }
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Exception, "cannot be parsed into a map"));
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "not json at all"));

    // Blank text empties the lists and keeps the flags.
    ConversionData data;
    data.SetConversionData(R"({"media_source":"timeout"})");
    // Whitespace takes the blank path, not the malformed one: otherwise the list would hold
    // media_source=invalid_json_format.
    data.SetConversionData("  \n");
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_TRUE(data.HasTimeoutData());
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Warning, "Empty conversionData"));
}

TEST_F(AnalyticsTest, ConversionNumbersUseTheCurrentLocale) {
    // Set before parsing, because the entry is text in the current locale's format: 0.5 becomes
    // 0,5 here, so the same answer can give different text on different devices.
    engine::Locale::SetCurrent("de-DE");
    ConversionData data;
    data.SetConversionData(R"({"cost":0.5})");
    EXPECT_EQ(Entries(data), "cost=0,5;");
}

TEST_F(AnalyticsTest, TheFirstRealDataWinsAndReplacesATimeout) {
    GameRun run(dataDir());
    run.Start();
    run.harness->StepSeconds(21.0f);
    // Once the countdown runs out the data is no longer empty, yet HasTimeoutData() stays false.
    // The flag is set when the text itself names a media_source of "timeout".
    ASSERT_TRUE(run.module().conversionData().HasTimeoutData() == false);
    ASSERT_FALSE(run.module().conversionData().IsEmpty());
    run.Step(10);

    run.DeliverConversion(R"({"media_source":"ads"})");
    EXPECT_TRUE(run.module().conversionData().HasReceivedData());
    EXPECT_EQ(Entries(run.module().conversionData()), "media_source=ads;");
    run.Step(5);
    EXPECT_EQ(run.sdks.appsFlyer.eventNames, std::vector<std::string>{"INSTALL_PARAMETERS_RECEIVED"});
    // The baseline for the second answer: a refused answer must add no event, so this count has to
    // stay the same.
    const std::size_t amplitudeEvents = run.sdks.amplitude.events.size();

    // Cleared so that the line matched below can only come from the second delivery.
    run.log().Clear();
    run.DeliverConversion(R"({"media_source":"other"})");
    EXPECT_TRUE(
        run.log().Contains("UpdateAppsFlyerConversionData: {\"media_source\":\"other\"} :: Has Conversion "
                           "Data? True"));
    EXPECT_EQ(Entries(run.module().conversionData()), "media_source=ads;");
    run.Step(5);
    EXPECT_EQ(run.sdks.amplitude.events.size(), amplitudeEvents);

    // A timeout after real data is refused.
    ConversionData stored = UserDataLoader::Load<ConversionData>(ConversionData::PLAYER_PREFS_KEY);
    // This object was loaded from storage, apart from the module's own, so its entries also show
    // that the accepted answer was saved and the refused one did not overwrite it.
    stored.DoTimeout();
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error,
                                   "Trying to timeout conversion data but data was present!"));
    EXPECT_EQ(Entries(stored), "media_source=ads;");
}

TEST_F(AnalyticsTest, BlankTextAfterATimeoutHoldsEventsAgain) {
    GameRun run(dataDir());
    run.Start();
    run.harness->StepSeconds(21.0f);
    run.Step(10);
    ASSERT_EQ(run.module().eventsToTrack().Count(), 0u);
    // Blank text removes the entry left by the timeout, and with empty data the queue is held
    // again.
    run.DeliverConversion("");
    EXPECT_TRUE(run.module().conversionData().IsEmpty());
    run.module().TrackEvent("waits again");
    // The first wait was over within 21 seconds, so a countdown started afresh would have ended in
    // these 30 and released the event.
    run.harness->StepSeconds(30.0f);
    EXPECT_GE(run.module().eventsToTrack().Count(), 1u) << "the countdown has ended for this run";
}

TEST_F(AnalyticsTest, AStoredTimeoutLetsEventsFlowAtTheNextStart) {
    {
        // The inner scope destroys the first run, so the second can learn of the timeout only from
        // what was stored.
        GameRun first(dataDir());
        first.Start();
        first.harness->StepSeconds(21.0f);
    }
    GameRun second(dataDir());
    second.Start();
    second.Step(20);
    EXPECT_EQ(second.module().eventsToTrack().Count(), 0u);
    // Without this check the empty queue could also mean that a second wait had simply run out.
    EXPECT_FALSE(second.log().Contains("ConversionData Timed out!"));
}

TEST_F(AnalyticsTest, APauseLongerThanTheWaitEndsItAtTheFirstFrameAfter) {
    GameRun run(dataDir());
    run.Start();
    run.harness->world().NotifyPause(true);
    // Moving the clock runs no frame. Time spent paused counts towards the wait, but resuming does
    // not end it: the next frame finds the 60 seconds gone and does.
    run.harness->clock().Advance(60.0);
    run.harness->world().NotifyPause(false);
    EXPECT_FALSE(run.log().Contains("ConversionData Timed out!"));
    run.Step();
    EXPECT_TRUE(run.log().Contains("ConversionData Timed out!"));
}

TEST_F(AnalyticsTest, StoredConversionRecordsRoundTripAndMismatchedListsAreReplaced) {
    GameRun run(dataDir());
    ConversionData data;
    // The key is itself a field of the JSON, so it is set before the exact text is compared.
    data.playerPrefsKey = "Analytics_Conversion_Data";
    data.SetConversionData(R"({"media_source":"ads","agency":null})");
    const std::string text = data.ToJson();
    EXPECT_EQ(text, R"({"playerPrefsKey":"Analytics_Conversion_Data","m_hasTimeoutData":false,)"
                    R"("m_hasConversionData":true,"m_cachedConversionDataKeys":["media_source","agency"],)"
                    R"("m_cachedConversionDataValues":["ads","__ANALYTICS_MODULE_NULL_VALUE"]})");
    ValueMap map;
    data.Populate(map);
    // The stored list holds null as a marker string; Populate turns it back into a real null
    // value.
    EXPECT_TRUE(engine::sdk::IsNull(*map.Find("agency")));

    engine::PlayerPrefs::SetString("Analytics_Conversion_Data",
                                   R"({"m_hasConversionData":true,"cachedConversionDataKeys":["a"],)"
                                   R"("cachedConversionDataValues":["b"]})");
    auto older = UserDataLoader::Load<ConversionData>("Analytics_Conversion_Data");
    EXPECT_EQ(Entries(older), "a=b;") << "earlier list names are read";

    // Two keys with no values cannot be paired, so the whole record gives way to an empty one and
    // neither key is kept.
    engine::PlayerPrefs::SetString("Analytics_Conversion_Data",
                                   R"({"m_cachedConversionDataKeys":["a","b"]})");
    auto mismatched = UserDataLoader::Load<ConversionData>("Analytics_Conversion_Data");
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error,
                                   "Conversion Keys count doesn't match Conversion Values count"));
    EXPECT_TRUE(mismatched.IsEmpty());
}

TEST_F(AnalyticsTest, SdkFailureCallbacksOnlyLog) {
    GameRun run(dataDir());
    run.Start();
    auto* callbacks =
        run.harness->world().Find("AppsFlyerTrackerCallbacks")->GetComponent<AppsflyerCallbacks>();
    ASSERT_NE(callbacks, nullptr);
    callbacks->onConversionDataFail("offline");
    callbacks->onAppOpenAttribution("{\"link\":1}");
    callbacks->onAppOpenAttributionFailure("bad link");
    EXPECT_TRUE(
        run.log().Contains(engine::LogLevel::Error, "AppsflyerCallbacks: onConversionDataFail = offline"));
    EXPECT_TRUE(run.log().Contains("AppsflyerCallbacks: onAppOpenAttribution = {\"link\":1}"));
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error,
                                   "AppsflyerCallbacks: onAppOpenAttributionFailure = bad link"));
    // Neither a failure nor an app-open link counts as an install answer, so the data stays empty.
    EXPECT_TRUE(run.module().conversionData().IsEmpty());
}

// An SDK that answers every start with no data must not be asked again for the module's own
// arrival events, or the answers double each round and the game stalls.
TEST_F(AnalyticsTest, EmptyAnswersAreNotAskedForAgainByTheirOwnArrivalEvents) {
    for (const char* answer : {"{}", "", "  \n"}) {
        // Each answer gets its own folder, so nothing stored by one pass can reach the next.
        TempFolder folder;
        GameRun run(folder.path().string());
        run.sdks.appsFlyer.answerEveryStart = answer;
        run.Start();
        run.Step(60);
        EXPECT_EQ(run.sdks.appsFlyer.starts, 1) << "only the adapter's own start: '" << answer << "'";
        EXPECT_EQ(run.sdks.appsFlyer.deliveries, 1) << answer;
        const std::size_t queued = run.module().eventsToTrack().Count();
        EXPECT_EQ(queued, 5u) << "three start-up events and the two arrival events: '" << answer << "'";

        // A game event asks once more; that answer again queues only its arrival events.
        run.module().TrackEvent("game_event");
        run.Step(60);
        EXPECT_EQ(run.sdks.appsFlyer.starts, 2) << answer;
        EXPECT_EQ(run.sdks.appsFlyer.deliveries, 2) << answer;
        // The game event plus the two arrival events of its answer: 5 + 3 = 8 in the queue.
        EXPECT_EQ(run.module().eventsToTrack().Count(), queued + 3) << answer;

        // The wait still ends and the events drain.
        run.harness->StepSeconds(20.5f);
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Warning, "ConversionData Timed out!")) << answer;
        EXPECT_EQ(run.module().eventsToTrack().Count(), 0u) << answer;
    }
}

TEST_F(AnalyticsTest, AtMostOneConversionRequestWaitsForItsAnswer) {
    GameRun run(dataDir());
    run.Start();
    for (int i = 0; i < 5; ++i)
        run.module().TrackEvent("queued");
    EXPECT_EQ(run.sdks.appsFlyer.starts, 1) << "the start-up request has not been answered yet";

    // A failure answer ends the request: the next queued event asks again, once.
    auto* callbacks = engine::World::Current().Find(AppsFlyerAdapter::CALLBACKS_OBJECT_NAME)
                          ->GetComponent<AppsflyerCallbacks>();
    callbacks->onConversionDataFail("network down");
    run.module().TrackEvent("queued");
    run.module().TrackEvent("queued");
    // One request from start-up and one from the first event after the failure. The second event
    // finds that request still open and adds none.
    EXPECT_EQ(run.sdks.appsFlyer.starts, 2);
}
