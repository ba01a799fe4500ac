// The service adapters: what each SDK is handed, in which order and form.
#include "AnalyticsTestSupport.h"

#include "game/analytics/AppsFlyerAdapter.h"
#include "game/analytics/FacebookAdapter.h"
#include "game/analytics/FirebaseAdapter.h"

using namespace analytics_test;

namespace {
// Attribution data can only be delivered once the module is running, hence the order. The 20
// frames let the startup work settle before a test looks at the calls its own events cause.
void StartWithAttribution(GameRun& run) {
    run.Start();
    run.DeliverConversion(R"({"media_source":"ads"})");
    run.Step(20);
}
} // namespace

TEST_F(AnalyticsTest, ProductAnalyticsIsInitialisedWithTheNegatedTrackingSwitches) {
    // The extra text is spliced in between two settings, so it must end with a comma to keep the
    // JSON valid.
    GameRun run(dataDir(), DefaultSettings(R"("enableAmplitudeLogs":true,)"));
    Task task = AnalyticsModule::Initialize(std::string("player-7"));
    // This test starts the module by hand because it passes a user id, which GameRun::Start
    // doesn't take. It must therefore answer the advertising-id request itself.
    run.sdks.advertisingId.Answer("", false, "");
    run.Step(3);
    ASSERT_TRUE(task.IsCompleted());
    // This is a reference, so it also shows the calls recorded further down.
    const auto& calls = run.sdks.amplitude.calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "setLogging 1");
    EXPECT_EQ(calls[1], "init amp-key-0123456789abcdef");
    EXPECT_EQ(calls[2], "setUserId player-7");
    EXPECT_EQ(calls[3], "setTrackingOptions disableCity=0 disableIPAddress=0 disableIDFV=0 disableIDFA=0 "
                        "disableCountry=0 disableCarrier=1 disableADID=0");
    // Each event replaces the user's properties with the event's snapshot.
    StartWithAttribution(run);
    // The count is taken after the second start, so the comparison covers just the three calls
    // made for the probe event.
    const std::size_t n = calls.size();
    run.module().TrackEvent("probe");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + n, calls.end()),
              (std::vector<std::string>{"clearUserProperties", "setUserProperties", "logEvent probe {}"}));
}

TEST_F(AnalyticsTest, TheSettingsUploadAddressReachesTheSdkBeforeItsKey) {
    GameRun run(dataDir(), DefaultSettings(R"("amplitudeServerUrl":"http://127.0.0.1:9/",)"));
    run.Start();
    const auto& calls = run.sdks.amplitude.calls;
    // Without an address, init is the second call, as the test above shows; with one it moves to
    // third place.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], "setServerUrl http://127.0.0.1:9/");
    EXPECT_EQ(calls[2], "init amp-key-0123456789abcdef");
}

TEST_F(AnalyticsTest, AttributionSdkIsStartedWithItsKeyAndCallbackObject) {
    GameRun run(dataDir(), DefaultSettings(R"("enableAppsFlyerLogs":true,)"));
    run.Start();
    const auto& calls = run.sdks.appsFlyer.calls;
    // The id is requested only after the SDK has been started. The size check keeps the indexing
    // below in range.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "setIsDebug 1");
    EXPECT_EQ(calls[1], "initSDK AbCdEfGhIjKlMnOpQrStUv AppsFlyerTrackerCallbacks");
    EXPECT_EQ(calls[2], "startSDK");
    EXPECT_EQ(calls[3], "getAppsFlyerId");
}

TEST_F(AnalyticsTest, NullAndNumbersAreConvertedPerService) {
    GameRun run(dataDir());
    StartWithAttribution(run);
    // Firebase events are held until this answer, so without it the last recorded call would not
    // be the event.
    run.sdks.firebase.Answer(0, "Available");
    ValueMap data;
    (void)data.TryAdd("level", std::int32_t{3});
    (void)data.TryAdd("bad value", Value{});
    (void)data.TryAdd("won", true);
    (void)data.TryAdd("price", 4.99f);
    (void)data.TryAdd("label", std::string("1,234.5"));
    run.module().TrackEvent("ev", &data, ETrackingEndpoint::FIREBASE);
    run.module().TrackEvent("ev", &data, ETrackingEndpoint::APPSFLYER);
    // The Firebase form replaces the space in the key, sends a marker text for null, and reads
    // "1,234.5" as the number 1234.5 under en-US. The bool becomes text, not 1.
    EXPECT_EQ(run.sdks.firebase.calls.back(),
              "logEvent ev {level=number:3,bad_value=text:__ANALYTICS_MODULE_NULL_VALUE,"
              "won=text:True,price=number:4.99,label=number:1234.5}");
    // The same map goes to this service second and still has its original key "bad value", so the
    // first conversion left it unchanged. Here null becomes empty text and the label keeps its
    // comma.
    EXPECT_EQ(run.sdks.appsFlyer.calls.back(),
              "sendEvent ev {level=3,bad value=,won=True,price=4.99,label=1,234.5}");
    // No data: the reused empty parameter list.
    run.module().TrackEvent("bare", nullptr, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(run.sdks.firebase.calls.back(), "logEvent bare {}");
}

TEST_F(AnalyticsTest, FirebaseHoldsEventsUntilItsDependenciesAreKnown) {
    GameRun run(dataDir());
    StartWithAttribution(run);
    ValueMap data;
    (void)data.TryAdd("n", std::int32_t{1});
    run.module().TrackEvent("one", &data, ETrackingEndpoint::FIREBASE);
    // The map is reused while the first event is still held. The replay must show n=1 and then
    // n=2, which works only if each held event has its own copy of the data.
    data.Clear();
    (void)data.TryAdd("n", std::int32_t{2});
    run.module().TrackEvent("two", &data, ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(run.sdks.firebase.calls, std::vector<std::string>{"checkAndFixDependencies"});
    EXPECT_EQ(FirebaseAdapter::heldEvents().size(), 2u);
    run.sdks.firebase.Answer(0, "Available");
    // The answer itself releases the held events, oldest first, with no frame step in between.
    EXPECT_EQ(run.sdks.firebase.calls,
              (std::vector<std::string>{"checkAndFixDependencies", "logEvent one {n=number:1}",
                                        "logEvent two {n=number:2}"}));
    EXPECT_TRUE(run.log().Contains("Firebase dependencies OK"));
}

TEST_F(AnalyticsTest, FirebaseFailureOrSwitchOffDropsOnlyFirebaseEvents) {
    {
        // Each run has its own subfolder and scope, so the first world is gone and its content
        // root restored before the second is set up.
        GameRun run(dataDir() + "/failed");
        StartWithAttribution(run);
        run.module().TrackEvent("held", nullptr, ETrackingEndpoint::FIREBASE);
        run.sdks.firebase.Answer(2, "UnavailableMissing");
        run.module().TrackEvent("later", nullptr, ETrackingEndpoint::FIREBASE);
        run.module().TrackEvent("amplitude");
        // Comparing the whole list shows that both the event held before the failure and the one
        // sent after it were dropped.
        EXPECT_EQ(run.sdks.firebase.calls, std::vector<std::string>{"checkAndFixDependencies"});
        EXPECT_TRUE(run.log().Contains(engine::LogLevel::Error,
                                       "Could not resolve all Firebase dependencies: UnavailableMissing"));
        EXPECT_EQ(run.sdks.amplitude.events.back().name, "amplitude");
    }
    GameRun run(dataDir() + "/off", DefaultSettings(R"("enableFirebaseAndroid":false,)"));
    StartWithAttribution(run);
    run.module().TrackEvent("dropped", nullptr, ETrackingEndpoint::FIREBASE);
    // When switched off, the SDK doesn't even get the dependency check.
    EXPECT_TRUE(run.sdks.firebase.calls.empty());
    EXPECT_TRUE(run.log().Contains("Skipping Firebase Initialization"));
    EXPECT_TRUE(
        run.log().Contains(engine::LogLevel::Warning,
                           "Trying to log events to Firebase, but Firebase is disabled! :: Event: dropped"));
}

TEST_F(AnalyticsTest, FacebookIsInitialisedOnlyWhenEnabled) {
    {
        GameRun run(dataDir() + "/on");
        run.Start();
        // The full list is compared, so a second init would fail the test as well.
        EXPECT_EQ(run.sdks.facebook.calls,
                  std::vector<std::string>{
                      "init fb-app-1 clientToken= cookie=1 logging=1 status=1 xfbml=0 "
                      "frictionless=1 authResponse= locale=en_US onHideUnity=0 onInitComplete=0"});
    }
    GameRun run(dataDir() + "/off", DefaultSettings(R"("enableFacebook":false,)"));
    run.Start();
    EXPECT_TRUE(run.sdks.facebook.calls.empty());
    EXPECT_TRUE(run.log().Contains("Skipping Facebook Initialization"));
}

TEST(FirebaseConversionTest, LocaleDecidesWhatReadsAsANumber) {
    struct Case {
        const char* locale;
        Value value;
        const char* expected;
    };
    // In German the dot groups digits and the comma marks decimals, so "1.234,5" is 1234.5 there
    // but stays text in English. Values that are already numeric don't depend on the locale, and
    // bools are sent as text.
    const Case cases[] = {
        {"en-US", 4.99f, "number:4.99"},
        {"de-DE", 4.99f, "number:4.99"},
        {"en-US", std::string("1e3"), "number:1000"},
        {"de-DE", std::string("1.234,5"), "number:1234.5"},
        {"en-US", std::string("1.234,5"), "text:1.234,5"},
        {"en-US", std::string("abc"), "text:abc"},
        {"en-US", std::int64_t{-12}, "number:-12"},
        {"en-US", false, "text:False"},
    };
    for (const Case& c : cases) {
        // The conversion reads the current locale, so it has to be set before the call.
        engine::Locale::SetCurrent(c.locale);
        ValueMap data;
        (void)data.TryAdd("v", c.value);
        const auto params = FirebaseAdapter::ConvertEventData_Firebase(&data);
        ASSERT_EQ(params.size(), 1u);
        // Numbers are printed with the en-US format whatever locale the case uses, so 4.99 has one
        // expected spelling under de-DE too.
        std::string got = params[0].isNumber ? "number:" : "text:";
        if (params[0].isNumber)
            engine::Locale::Find("en-US")->AppendDouble(got, params[0].number);
        else
            got += params[0].text;
        EXPECT_EQ(got, c.expected) << c.locale << " " << engine::sdk::ToText(c.value);
    }
    // This test has no fixture to reset the locale, so it puts it back for the tests that follow.
    engine::Locale::SetCurrent("en-US");
}
