// The event pipeline: queueing while attribution data is missing, the one-event-per-frame
// drain, the stored queue and its text, values through the queue, revenue.
#include "AnalyticsTestSupport.h"

#include "game/analytics/AnalyticsEvents.h"

using namespace analytics_test;

namespace {

// Walks the queue by index from head to tail, so index 0 is the event that will be sent first. It
// reads through At and dequeues nothing, so tests can call it in the middle of a sequence without
// disturbing what is waiting.
std::vector<std::string> Names(const TrackEventCacheDataQueue& queue) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < queue.Count(); ++i)
        names.push_back(queue.At(i).eventName);
    return names;
}

// Holds one value of each kind an event can carry, in the order the expected texts below list
// them. The value -9007199254740993 is one beyond the whole numbers a double holds exactly, so a
// detour through double would round it to ...992 and fail the comparison. The quotes inside "name"
// have to survive being written into the stored JSON and read back.
ValueMap MixedValues() {
    ValueMap data;
    (void)data.TryAdd("level", std::int32_t{3});
    (void)data.TryAdd("flag", true);
    (void)data.TryAdd("price", 4.99f);
    (void)data.TryAdd("big", std::int64_t{-9007199254740993});
    (void)data.TryAdd("nothing", Value{});
    (void)data.TryAdd("name", std::string("a \"quoted\" name"));
    return data;
}

} // namespace

// A first run leaves three events of its own in the queue before the test adds a fourth, so counts
// in the tests below start from 3: first launch, session start and the game tracker's start event.
TEST_F(AnalyticsTest, FirstRunQueuesEveryEventStoresItAndAsksForAttributionEachTime) {
    GameRun run(dataDir());
    run.Start();
    ASSERT_TRUE(AnalyticsModule::isInitialized());
    // Taken before the custom event so that the start calls made by start-up and those caused by
    // queueing can be told apart. The total of 1 checked below then belongs to start-up alone.
    const int startsAfterStartUp = run.sdks.appsFlyer.starts;

    run.module().TrackEvent("custom_event");
    const auto& queue = run.module().eventsToTrack();
    EXPECT_EQ(Names(queue),
              (std::vector<std::string>{"LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED",
                                        "Initializing my awesome game tracker!", "custom_event"}));
    EXPECT_TRUE(run.sdks.amplitude.events.empty()) << "nothing may be sent before attribution data";
    // The adapter's start is still unanswered, so queued events do not ask again.
    EXPECT_EQ(run.sdks.appsFlyer.starts - startsAfterStartUp, 0);
    EXPECT_EQ(run.sdks.appsFlyer.starts, 1);

    // Stored and flushed: a fresh store over the same file sees the four events.
    auto reopened = engine::KeyValueStore::Open(dataDir() + "/prefs.sqlite3");
    // Read through a second store object rather than the run's own, so text that had only been set
    // in memory and not yet written to the file would not be found here.
    const std::string stored = reopened->GetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY);
    EXPECT_EQ(stored, queue.ToJson());
    EXPECT_NE(stored.find("custom_event"), std::string::npos);
    // Ten frames would be more than enough to empty a queue of four at one event per frame, so an
    // unchanged count shows that the drain is not running at all.
    run.Step(10);
    EXPECT_EQ(queue.Count(), 4u) << "no drain without attribution data";
}

TEST_F(AnalyticsTest, AttributionDrainsOneEventPerFrameInTrackingOrder) {
    GameRun run(dataDir());
    run.Start();
    run.module().TrackEvent("first");
    run.module().TrackEvent("second");
    const std::size_t waiting = run.module().eventsToTrack().Count();
    // Three start-up events plus the two tracked above. The figure is asserted because the loop
    // below derives its expected counts from it.
    ASSERT_EQ(waiting, 5u);

    run.DeliverConversion(R"({"media_source":"ads","campaign":"c1"})");
    // The arrival event queues behind the others (both its services).
    EXPECT_EQ(run.module().eventsToTrack().Count(), waiting + 2);
    EXPECT_TRUE(run.module().enabled());
    // With 5 waiting and 2 arrival entries the loop runs 7 frames. After frame 1 there must be 6
    // left and 1 sent, after frame 7 none left and 7 sent. Both recorders are added up because the
    // arrival event goes to Amplitude and AppsFlyer as two separate queue entries, each taking its
    // own frame.
    for (std::size_t sent = 1; sent <= waiting + 2; ++sent) {
        run.Step();
        EXPECT_EQ(run.module().eventsToTrack().Count(), waiting + 2 - sent);
        EXPECT_EQ(run.sdks.amplitude.events.size() + run.sdks.appsFlyer.eventNames.size(), sent);
    }
    EXPECT_FALSE(run.module().enabled()) << "the drain switches itself off when the queue is empty";
    // Six of the seven entries belong to Amplitude. The arrival event comes last although its data
    // is what released the queue, because it was appended behind the events already waiting.
    EXPECT_EQ(run.sdks.amplitude.EventNames(),
              (std::vector<std::string>{"LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED",
                                        "Initializing my awesome game tracker!", "first", "second",
                                        "INSTALL_PARAMETERS_RECEIVED"}));
    EXPECT_EQ(run.sdks.appsFlyer.eventNames, std::vector<std::string>{"INSTALL_PARAMETERS_RECEIVED"});
    // Sent with the user data of their time plus the conversion entries of send time.
    const auto& first = run.sdks.amplitude.events[3];
    // Index 3 is "first", behind the three start-up events. It was tracked before the conversion
    // data existed, yet it carries media_source, so those entries are added when the event leaves
    // the queue and not when it enters.
    EXPECT_EQ(TextOf(first.userProperties, "media_source"), "ads");
    EXPECT_EQ(TextOf(first.userProperties, "session"), "1");
    // Once the last event has gone, the stored text is the empty list as well. If the old text
    // stayed behind, the next start would load events that were already sent.
    EXPECT_EQ(engine::PlayerPrefs::GetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY),
              R"({"m_data":[]})");

    // With the queue empty and data present, events go straight through.
    run.module().TrackEvent("direct");
    // There is no frame step between tracking and this check, so the direct path has to reach the
    // SDK inside the TrackEvent call itself.
    EXPECT_EQ(run.sdks.amplitude.events.back().name, "direct");
    EXPECT_EQ(run.module().eventsToTrack().Count(), 0u);
}

// The queue keeps keys and values as lists of strings, so an event that waited loses its types:
// int 3 arrives as text "3" and true as "True". Null is the exception and comes back as null,
// because it is stored as a marker text of its own. The same map sent directly shows the types
// unchanged, so a change to either path shows up as a difference between the two descriptions.
TEST_F(AnalyticsTest, ValuesThroughTheQueueArriveAsTextAndDirectOnesKeepTheirType) {
    GameRun run(dataDir());
    run.Start();
    const ValueMap data = MixedValues();
    run.module().TrackEvent("queued", &data);
    run.DeliverConversion(R"({"media_source":"ads"})");
    // Six entries are waiting here: three from start-up, the queued event and two for the arrival
    // event. Ten frames therefore empty the queue, and the next event takes the direct path.
    run.Step(10);
    run.module().TrackEvent("direct", &data);

    const auto& events = run.sdks.amplitude.events;
    // Searched by name because the arrival event was sent after it, so it is not the last one
    // recorded.
    const auto queued =
        std::find_if(events.begin(), events.end(), [](auto& e) { return e.name == "queued"; });
    // Has to be a fatal check: the next line dereferences the iterator, which would be undefined
    // at the end of the list.
    ASSERT_NE(queued, events.end());
    EXPECT_EQ(testing_sdk::Describe(queued->properties),
              "{level=text:3,flag=text:True,price=text:4.99,big=text:-9007199254740993,nothing=null,"
              "name=text:a \"quoted\" name}");
    EXPECT_EQ(testing_sdk::Describe(events.back().properties),
              "{level=int:3,flag=bool:True,price=float:4.99,big=long:-9007199254740993,nothing=null,"
              "name=text:a \"quoted\" name}");
}

TEST_F(AnalyticsTest, TimeoutAfterTwentySecondsReleasesTheQueue) {
    GameRun run(dataDir());
    run.Start();
    run.module().TrackEvent("waiting");
    ASSERT_EQ(run.module().eventsToTrack().Count(), 4u);

    // The two steps add up to 20.1 seconds and so bracket the limit: at 19.8 nothing may have
    // happened yet, at 20.1 the timeout must have fired.
    run.harness->StepSeconds(19.8f);
    EXPECT_FALSE(run.log().Contains("ConversionData Timed out!"));
    EXPECT_EQ(run.module().eventsToTrack().Count(), 4u);
    run.harness->StepSeconds(0.3f);
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Warning, "ConversionData Timed out!"));
    // A timeout fills the conversion data with a stand-by entry, media_source "timeout". The data
    // is therefore no longer empty, which is what lets the queue drain, while HasReceivedData
    // stays false because the SDK has delivered nothing.
    EXPECT_FALSE(run.module().conversionData().IsEmpty());
    EXPECT_FALSE(run.module().conversionData().HasReceivedData());
    EXPECT_NE(run.Stored(ConversionData::PLAYER_PREFS_KEY)
                  .find(R"("m_cachedConversionDataKeys":["media_source"],)"
                        R"("m_cachedConversionDataValues":["timeout"])"),
              std::string::npos);
    // Four entries need four frames. Unlike a real delivery, the timeout adds no arrival event for
    // Amplitude, which is why "waiting" is still the last one sent.
    run.Step(5);
    EXPECT_EQ(run.module().eventsToTrack().Count(), 0u);
    EXPECT_EQ(run.sdks.amplitude.events.back().name, "waiting");
    EXPECT_EQ(TextOf(run.sdks.amplitude.events.back().userProperties, "media_source"), "timeout");

    // Released but not received: events go straight through, yet the SDK is still asked again
    // whenever one has to be queued.
    const int starts = run.sdks.appsFlyer.starts;
    // This event is sent directly and never queued, so the number of SDK start calls must stay
    // where it was.
    run.module().TrackEvent("after timeout");
    EXPECT_EQ(run.sdks.amplitude.events.back().name, "after timeout");
    EXPECT_EQ(run.sdks.appsFlyer.starts, starts);
}

TEST_F(AnalyticsTest, TheQueueSurvivesARestartAndTheNextRunSendsIt) {
    {
        GameRun first(dataDir());
        first.Start();
        first.module().TrackEvent("from the first run");
        ASSERT_EQ(first.module().eventsToTrack().Count(), 4u);
    } // killed: no quit notification
    // Opens the same data directory again, so the first run's queue is loaded from the store while
    // the SDK recorders start out empty.
    GameRun second(dataDir());
    second.Start();
    const auto& queue = second.module().eventsToTrack();
    ASSERT_GE(queue.Count(), 4u);
    // The loaded events keep places 0 to 3 and whatever the second run tracks goes behind them.
    // The minimum count was asserted first, so this index exists.
    EXPECT_EQ(queue.At(3).eventName, "from the first run");
    EXPECT_TRUE(second.log().Contains("Pending events? 4"));
    second.DeliverConversion(R"({"media_source":"ads"})");
    // More frames than needed, since the exact number of events the second start adds is not fixed
    // here; a surplus frame on an empty queue does no harm to the checks.
    second.Step(20);
    const auto names = second.sdks.amplitude.EventNames();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "LAUNCH_FIRST_TIME");
    EXPECT_EQ(names[3], "from the first run");
    // The second run is not a new user.
    EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_FIRST_TIME"), 1);
}

// The first run stores its queue and the received conversion data but sends nothing. The second
// run gets no delivery from the SDK, so only the stored data can release the queue. Without a
// drain begun at start-up the old events would stay put, because new ones could be sent directly.
TEST_F(AnalyticsTest, AQueueStoredBehindReceivedDataDrainsAtTheNextStart) {
    {
        GameRun first(dataDir());
        first.Start();
        first.DeliverConversion(R"({"media_source":"ads"})");
        // Killed before the drain sent anything.
    }
    GameRun second(dataDir());
    second.Start();
    second.Step(20);
    EXPECT_EQ(second.module().eventsToTrack().Count(), 0u);
    // The first run left four Amplitude events: its three start-up events and the Amplitude copy
    // of the arrival event. Reaching five takes at least one event from the second run as well.
    EXPECT_GE(second.sdks.amplitude.events.size(), 5u);
}

TEST_F(AnalyticsTest, CorruptStoredQueueIsLoggedReplacedAndKeptAside) {
    {
        // Never started: this run only opens the store so that the broken text can be written
        // before the module reads it.
        GameRun first(dataDir());
        engine::PlayerPrefs::SetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY,
                                       R"({"m_data":[{"eventName":)");
        (void)engine::PlayerPrefs::Save();
    }
    GameRun run(dataDir());
    run.Start();
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error, "Saved data is corrupted, creating new Queue"));
    // The unreadable text is moved word for word to its own key, so it can still be examined after
    // the main key has been given a new queue.
    EXPECT_EQ(run.Stored(TrackEventCacheDataQueue::CORRUPT_EVENTS_KEY), R"({"m_data":[{"eventName":)");
    EXPECT_EQ(run.module().eventsToTrack().Count(), 3u) << "a new queue holding only this run's events";
}

// The drain stores only how many events it has sent from the head of the stored queue; a
// kill mid-drain must resume after the last sent event, losing and repeating none.
TEST_F(AnalyticsTest, AKillMidDrainResumesAfterTheLastSentEvent) {
    // Collects the names sent by both runs in sending order, so the split made by the kill
    // disappears and the whole sequence can be checked as one.
    std::vector<std::string> sent;
    std::size_t waiting = 0;
    {
        GameRun first(dataDir());
        first.Start();
        for (int i = 0; i < 30; ++i)
            first.module().TrackEvent("e" + std::to_string(i));
        first.DeliverConversion(R"({"media_source":"ads"})");
        waiting = first.module().eventsToTrack().Count();
        // With 30 custom events there are 35 entries: 3 from start-up, e0 to e29 and 2 for the
        // arrival event. Twelve frames send the start-up events and e0 to e8, leaving 23, so the
        // kill falls in the middle of the custom events.
        first.Step(12);
        sent = first.sdks.amplitude.EventNames();
        ASSERT_EQ(first.module().eventsToTrack().Count(), waiting - 12);
        // The stored text still lists all 35 entries although 12 are gone from memory. Read alone
        // it would repeat e0 to e8, so the separately stored count of sent events has to be
        // applied whenever this text is loaded.
        const std::string text = first.Stored(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY);
        TrackEventCacheDataQueue stored;
        std::string reason;
        ASSERT_TRUE(stored.FromJson(text, reason)) << "the stored text keeps its format: " << reason;
        EXPECT_EQ(stored.Count(), waiting) << "the drain does not rewrite the waiting events";
    } // killed: no quit, no further save
    GameRun second(dataDir());
    second.Start();
    // The 23 remaining entries and the second run's own events have to fit into these frames,
    // because the queue is asserted empty right after.
    second.Step(60);
    ASSERT_EQ(second.module().eventsToTrack().Count(), 0u);
    for (const std::string& name : second.sdks.amplitude.EventNames())
        sent.push_back(name);
    // The start-up and arrival names begin with capital letters, so a lower-case first letter 'e'
    // picks out just e0 to e29. More than 30 would mean a repeat, fewer a loss; the loop below
    // then checks the order.
    std::vector<std::string> custom;
    for (const std::string& name : sent)
        if (name[0] == 'e') custom.push_back(name);
    ASSERT_EQ(custom.size(), 30u) << "each queued event sent exactly once";
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(custom[i], "e" + std::to_string(i));
    EXPECT_EQ(second.Stored(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY), R"({"m_data":[]})");
}

// With attribution data present nothing is queued, so the fresh queue must be stored at load
// or the same corrupt text is reported at every start.
TEST_F(AnalyticsTest, ACorruptQueueIsReplacedOnDiskAtLoad) {
    const std::string corrupt = R"({"m_data":[{"eventName":)";
    {
        GameRun first(dataDir());
        engine::PlayerPrefs::SetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY, corrupt);
        // Stored as received conversion data, so the second run starts with attribution present.
        // No event then passes through the queue, and no later enqueue would overwrite the corrupt
        // text by accident.
        engine::PlayerPrefs::SetString(
            ConversionData::PLAYER_PREFS_KEY,
            R"({"playerPrefsKey":"Analytics_Conversion_Data","m_hasTimeoutData":false,"m_hasConversionData":true,)"
            R"("m_cachedConversionDataKeys":["media_source"],"m_cachedConversionDataValues":["ads"]})");
        (void)engine::PlayerPrefs::Save();
    }
    {
        GameRun second(dataDir());
        second.Start();
        EXPECT_TRUE(second.log().Contains(engine::LogLevel::Error, "Saved data is corrupted, creating new Queue"));
        EXPECT_EQ(second.module().eventsToTrack().Count(), 0u) << "events flow straight through";
        // On disk at once, before any later save: a kill here must not bring the bad text back.
        auto onDisk = engine::KeyValueStore::Open(dataDir() + "/prefs.sqlite3");
        // Checked while the second run is still alive, through a store opened on the file, so
        // neither a quit nor the end of the run can be what wrote the text.
        EXPECT_EQ(onDisk->GetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY), R"({"m_data":[]})");
        EXPECT_EQ(onDisk->GetString(TrackEventCacheDataQueue::CORRUPT_EVENTS_KEY), corrupt);
    }
    GameRun third(dataDir());
    third.Start();
    // The second run's replacement is valid text, so the third start has nothing to report, and
    // the copy kept aside must not be overwritten by it.
    EXPECT_FALSE(third.log().Contains("Saved data is corrupted")) << "reported once, not at every start";
    EXPECT_EQ(third.Stored(TrackEventCacheDataQueue::CORRUPT_EVENTS_KEY), corrupt) << "still kept aside";
}

// Pins the exact stored text, because queues written by one run are read by the next: a renamed
// member, a changed endpoint number or a different null marker would lose or alter waiting events.
TEST(TrackEventCacheDataQueueTest, StoredTextIsCompactInDeclarationOrder) {
    engine::Harness h;
    TrackEventCacheDataQueue queue;
    ValueMap data;
    (void)data.TryAdd("k", std::string("v\n"));
    (void)data.TryAdd("n", Value{});
    ValueMap user;
    (void)user.TryAdd("session", std::int32_t{2});
    queue.Enqueue("e1", &data, &user, ETrackingEndpoint::FIREBASE);
    // Null maps are allowed and become empty lists, not missing members, as the second entry of
    // the expected text shows.
    queue.Enqueue("e2", nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
    EXPECT_EQ(queue.ToJson(),
              R"({"m_data":[{"eventName":"e1","m_eventDataKeys":["k","n"],)"
              R"("m_eventDataValues":["v\n","__ANALYTICS_MODULE_NULL_VALUE"],"m_userDataKeys":["session"],)"
              R"("m_userDataValues":["2"],"endPoint":2},{"eventName":"e2","m_eventDataKeys":[],)"
              R"("m_eventDataValues":[],"m_userDataKeys":[],"m_userDataValues":[],"endPoint":0}]})");

    // Dequeue hands records back to the pool; the next Enqueue reuses the last one returned.
    const TrackEventCacheData* firstRecord = &queue.Dequeue();
    // The reference returned by Dequeue points at a pooled record, so it holds the dequeued event
    // only until an Enqueue takes that record again. Here e3 moves into the record that held e1,
    // behind e2, hence index 1 below. A caller must finish with the reference before it enqueues.
    queue.Enqueue("e3", nullptr, nullptr, ETrackingEndpoint::APPSFLYER);
    EXPECT_EQ(&queue.At(1), firstRecord);
    EXPECT_TRUE(queue.At(1).eventDataKeys().empty()) << "a reused record keeps nothing of its last event";

    // Round trip through the stored text.
    TrackEventCacheDataQueue copy;
    std::string reason;
    ASSERT_TRUE(copy.FromJson(queue.ToJson(), reason)) << reason;
    EXPECT_EQ(copy.ToJson(), queue.ToJson());
}

TEST(TrackEventCacheDataQueueTest, EarlierListNamesAndMissingMembersAreRead) {
    engine::Harness h;
    TrackEventCacheDataQueue queue;
    std::string reason;
    // This entry uses list names without the "m_" prefix, has no user data lists and carries a
    // member the queue does not know. It must still load: missing lists count as empty and the
    // extra member is skipped.
    ASSERT_TRUE(queue.FromJson(
        R"({"m_data":[{"eventName":"old","eventDataKeys":["a","b"],"eventDataValues":["1","__ANALYTICS_MODULE_NULL_VALUE"],"endPoint":2,"other":5}]})",
        reason))
        << reason;
    ASSERT_EQ(queue.Count(), 1u);
    const auto& record = queue.At(0);
    EXPECT_EQ(record.endPoint, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(testing_sdk::Describe(record.GetEventData()), "{a=text:1,b=null}");
    EXPECT_TRUE(record.GetUserData().empty());

    // Text that is not a queue is refused and leaves the queue untouched.
    for (const char* bad : {"not json", "[]", R"({"m_data":{}})", R"({"m_data":[{"endPoint":"x"}]})"})
        EXPECT_FALSE(queue.FromJson(bad, reason)) << bad;
    // The last refused text is a proper list whose entry has a bad endpoint, so FromJson may not
    // clear or fill the queue until the whole text has proved readable.
    EXPECT_EQ(queue.Count(), 1u);
}

TEST_F(AnalyticsTest, AStoredEventForAnUnknownEndpointIsLoggedAndSentNowhere) {
    {
        GameRun first(dataDir());
        // Endpoint 3 is a number, so the text loads as a valid queue and the event is met only
        // when the drain reaches it, unlike the text "x" refused in the previous test.
        engine::PlayerPrefs::SetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY,
                                       R"({"m_data":[{"eventName":"nowhere","endPoint":3}]})");
        (void)engine::PlayerPrefs::Save();
    }
    GameRun run(dataDir());
    run.Start();
    run.DeliverConversion(R"({"media_source":"ads"})");
    run.Step(10);
    EXPECT_TRUE(run.log().Contains("InternalTrackEvent [3]: nowhere"));
    // An event with nowhere to go still has to leave the queue. If the drain kept it at the head,
    // everything behind it would wait forever.
    EXPECT_EQ(run.module().eventsToTrack().Count(), 0u);
    for (const auto& e : run.sdks.amplitude.events)
        EXPECT_NE(e.name, "nowhere");
    EXPECT_TRUE(run.sdks.firebase.calls.size() <= 1u);
}

TEST_F(AnalyticsTest, RevenueIsSentAtOnceEvenBeforeAttribution) {
    GameRun run(dataDir());
    run.Start();
    run.module().TrackRevenue("coins_pack", 2, 4.99f);
    // The price is the unit price, passed beside the quantity and not multiplied by it. The
    // expected text widens the same float to double, as 4.99f is not exactly 4.99, and to_string
    // prints six decimals: 4.990000.
    EXPECT_EQ(run.sdks.amplitude.calls.back(), "logRevenue coins_pack 2 " + std::to_string(double{4.99f}));
    EXPECT_TRUE(run.log().Contains("TrackRevenue [coins_pack]:\nQuantity: 2\nPrice in USD: 4.99"));
    EXPECT_EQ(run.module().eventsToTrack().Count(), 3u) << "revenue never enters the queue";
}

TEST_F(AnalyticsTest, NumbersInTheQueueUseTheCurrentLocale) {
    // Set before the event is tracked, because the value is turned into text on entering the
    // queue. German writes a decimal comma, so 4.99f is stored as "4,99".
    engine::Locale::SetCurrent("de-DE");
    GameRun run(dataDir());
    run.Start();
    ValueMap data;
    (void)data.TryAdd("price", 4.99f);
    run.module().TrackEvent("priced", &data, ETrackingEndpoint::FIREBASE);
    const auto& queue = run.module().eventsToTrack();
    EXPECT_EQ(queue.At(queue.Count() - 1).eventDataValues(), std::vector<std::string>{"4,99"});
    // Answers the Firebase availability request before attribution starts the drain, so the priced
    // event does not meet an SDK whose state is still open.
    run.sdks.firebase.Answer(0, "Available");
    run.DeliverConversion(R"({"media_source":"ads"})");
    run.Step(10);
    // Written and read back in the same locale, the price reaches Firebase as a number.
    EXPECT_NE(std::find(run.sdks.firebase.calls.begin(), run.sdks.firebase.calls.end(),
                        "logEvent priced {price=number:4.99}"),
              run.sdks.firebase.calls.end());
}

TEST_F(AnalyticsTest, AConversionKeyThatClashesWithUserDataCostsNoQueuedEvent) {
    GameRun run(dataDir());
    run.Start();
    run.module().TrackEvent("a");
    run.module().TrackEvent("b");
    // "session" is also the module's own user property: each drained event meets the clash.
    run.DeliverConversion(R"({"media_source":"ads","session":"from attribution"})");
    // Seven entries are waiting, and the clash arises for each one sent to Amplitude, not once at
    // delivery. A drain that stopped or retried on a clash would show up below as a missing or
    // doubled name.
    run.Step(20);
    EXPECT_EQ(run.module().eventsToTrack().Count(), 0u);
    const auto names = run.sdks.amplitude.EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "a"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "b"), 1);
    // The module's own user data goes in first and the conversion entries after it, so the session
    // number 1 wins over the attribution text.
    EXPECT_EQ(TextOf(run.sdks.amplitude.events.back().userProperties, "session"), "1")
        << "the first value is kept";
    EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error,
                                   "User data key added twice, the first value is kept: session"));
}
