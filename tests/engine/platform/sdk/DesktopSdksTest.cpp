// The desktop SDKs: one JSON line a call in DATA_DIR/analytics/<service>.jsonl, secrets masked,
// conversion data from a file, an organic install or never; the advertising id of a desktop.
#include "engine/app/Harness.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/Locale.h"
#include "engine/platform/sdk/Sdks.h"
#include "tests/engine/platform/sdk/ScriptedAnalyticsServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine::sdk;

namespace {

// A file that doesn't exist gives an empty list. A line that isn't valid JSON throws and so fails
// the test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

/// Records what the attribution SDK delivers to the object named "Callbacks".
struct Listener final : engine::Component, AppsFlyerConversionListener {
    // The prefix records which callback ran, so one list can hold both outcomes.
    void onConversionDataSuccess(std::string_view d) override {
        received.push_back("success " + std::string(d));
    }
    void onConversionDataFail(std::string_view e) override { received.push_back("fail " + std::string(e)); }
    void onAppOpenAttribution(std::string_view) override {}
    void onAppOpenAttributionFailure(std::string_view) override {}
    std::vector<std::string> received;
};

class DesktopSdksTest : public ::testing::Test {
protected:
    // The SDKs, the callback queue and the data directory are shared by the whole process.
    // Resetting them here keeps a callback queued by an earlier test from running in this one's
    // frames.
    void SetUp() override {
        Sdks::Use({});
        MainThreadQueue::Discard();
        engine::DeviceSettings::SetDataDirectory(h.dataDir());
    }
    void TearDown() override {
        // Empty options drop the reference to this harness's data folder before the harness goes
        // away.
        Sdks::ConfigureDesktop({});
        MainThreadQueue::Discard();
    }
    // Starts a test from a chosen attribution source, recording into the harness's own data
    // folder.
    void Configure(DesktopAttribution mode, std::string file = {}) {
        Sdks::ConfigureDesktop({h.dataDir(), mode, std::move(file)});
    }
    std::filesystem::path File(const char* service) const {
        return std::filesystem::path(h.dataDir()) / "analytics" / (std::string(service) + ".jsonl");
    }
    engine::Harness h;
};

} // namespace

TEST_F(DesktopSdksTest, EveryCallIsOneFlushedJsonLineWithSecretsMasked) {
    Configure(DesktopAttribution::Never);
    AmplitudeSdk& amplitude = Sdks::Amplitude();
    amplitude.Init("amp-key-0123456789abcdef");
    ValueMap props;
    (void)props.TryAdd("level", std::int32_t{3});
    (void)props.TryAdd("won", true);
    (void)props.TryAdd("none", Value{});
    (void)props.TryAdd("price", 4.99f);
    amplitude.LogEvent("level_end", props);
    // Readable at once: each line is flushed as it is written.
    auto lines = Lines(File("amplitude"));
    ASSERT_EQ(lines.size(), 2u);
    // The key has 24 characters, so 20 are starred and the last four stay readable. Comparing the
    // whole dump also rules out extra fields.
    EXPECT_EQ(lines[0].dump(), R"({"apiKey":"********************cdef","call":"init"})");
    EXPECT_EQ(lines[1]["event"], "level_end");
    // The price is a float widened to double, which is why 4.99f is written as 4.989999771118164.
    // Keys come out sorted, not in the order they were added.
    EXPECT_EQ(lines[1]["properties"].dump(),
              R"({"level":3,"none":null,"price":4.989999771118164,"won":true})");

    Sdks::AppsFlyer().InitSDK("AbCdEfGhIjKlMnOpQrStUv", "Callbacks");
    TextMap values;
    (void)values.TryAdd("level", std::string("3"));
    Sdks::AppsFlyer().SendEvent("level_end", values);
    const auto flyer = Lines(File("appsflyer"));
    ASSERT_EQ(flyer.size(), 2u);
    EXPECT_EQ(flyer[0]["devKey"], "******************StUv");
    // These values are text, so the level stays the string "3", unlike the number in the line for
    // the other service.
    EXPECT_EQ(flyer[1]["values"]["level"], "3");
    // Searches the raw files, so a key that slipped into an unexpected field or line would be
    // found too.
    for (const char* service : {"amplitude", "appsflyer"}) {
        std::ifstream in(File(service));
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(all.find("0123456789ab"), std::string::npos);
        EXPECT_EQ(all.find("AbCdEfGhIjKl"), std::string::npos);
    }
}

// An upload address, from the settings or (taking precedence) the command line, sends events to
// the service over HTTP instead of recording them.
TEST_F(DesktopSdksTest, AnUploadAddressSendsEventsToTheServiceInsteadOfRecordingThem) {
    // Two servers, so that each pass shows which address was used.
    testing_sdk::ScriptedAnalyticsServer fromSettings, fromCommandLine;
    fromSettings.Start();
    fromCommandLine.Start();
    for (const bool commandLine : {false, true}) {
        DesktopSdkOptions options{h.dataDir(), DesktopAttribution::Never, {}};
        if (commandLine) options.amplitudeEndpoint = fromCommandLine.Url();
        Sdks::ConfigureDesktop(options);
        AmplitudeSdk& amplitude = Sdks::Amplitude();
        // Set in both passes, and after the options, so the second pass shows that the command
        // line's address holds against a later call.
        amplitude.SetServerUrl(fromSettings.Url());
        amplitude.Init("amp-key-0123456789abcdef");
        ValueMap props;
        (void)props.TryAdd("level", std::int32_t{3});
        amplitude.LogEvent("level_end", props);
        amplitude.UploadEvents();
        // Waits up to 5 real seconds for the upload, so the server's records can be read straight
        // afterwards.
        Sdks::Shutdown(5); // as at quit: what waits goes first
        const auto& used = commandLine ? fromCommandLine : fromSettings;
        ASSERT_EQ(used.Delivered().size(), 1u) << commandLine;
        EXPECT_EQ(used.Delivered()[0]["event_type"], "level_end");
        EXPECT_EQ(used.Requests()[0].apiKey, "amp-key-0123456789abcdef");
    }
    // Still one event, the one from the first pass; a second would mean the settings had been used
    // again.
    EXPECT_EQ(fromSettings.Delivered().size(), 1u) << "the command line's address wins";
    // Other calls may be recorded here; just the logged events must be absent.
    for (const auto& line : Lines(File("amplitude")))
        EXPECT_NE(line["call"], "logEvent") << "uploaded, not recorded";
}

TEST_F(DesktopSdksTest, MaskSecretHidesAllButTheLastFour) {
    EXPECT_EQ(MaskSecret(""), "");
    EXPECT_EQ(MaskSecret("short"), "*****");
    // Eight characters are still hidden completely, since showing four would give away half. With
    // nine, five are starred and four shown. The length is kept in each of these cases.
    EXPECT_EQ(MaskSecret("12345678"), "********");
    EXPECT_EQ(MaskSecret("123456789"), "*****6789");
}

TEST_F(DesktopSdksTest, ConversionDataComesFromTheChosenSourceInALaterFrame) {
    // The SDK is given only the object's name, so the component has to sit on an object called
    // "Callbacks".
    auto& listener = h.world().CreateObject("Callbacks").AddComponent<Listener>();
    const std::string file = h.dataDir() + "/attribution.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // SDK reads it.
    std::ofstream(file) << R"({"media_source":"test_campaign","af_status":"Non-organic"})";

    struct Case {
        DesktopAttribution mode;
        std::string file;
        std::string expected; // empty: nothing delivered
    };
    // Expected texts are compared as prefixes: the organic one stops before the end of the JSON,
    // and the failure one before the details of the message.
    const Case cases[] = {
        {DesktopAttribution::Never, "", ""},
        {DesktopAttribution::Organic, "", R"(success {"af_status":"Organic")"},
        {DesktopAttribution::File, file,
         R"(success {"media_source":"test_campaign","af_status":"Non-organic"})"},
        {DesktopAttribution::File, file + ".missing", "fail cannot read"},
    };
    for (const Case& c : cases) {
        listener.received.clear();
        Configure(c.mode, c.file);
        Sdks::AppsFlyer().InitSDK("key", "Callbacks");
        Sdks::AppsFlyer().StartSDK();
        // Delivery goes through a later frame, so a caller never gets the callback while still
        // inside StartSDK.
        EXPECT_TRUE(listener.received.empty()) << "never inside the call that asked";
        h.StepFrames(2);
        if (c.expected.empty()) {
            EXPECT_TRUE(listener.received.empty());
        } else {
            ASSERT_EQ(listener.received.size(), 1u) << c.expected;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(listener.received[0].rfind(c.expected, 0), 0u) << listener.received[0];
        }
    }
    // Once the callback object is gone nothing is delivered (and nothing dangles).
    Configure(DesktopAttribution::Organic);
    Sdks::AppsFlyer().StartSDK();
    // Destroyed while the answer is still waiting to be delivered. The listener must not be read
    // after this, so the test checks only that stepping the frames and using the SDK still work.
    h.world().Destroy(listener.gameObject());
    h.StepFrames(2);
    EXPECT_FALSE(Sdks::AppsFlyer().GetAppsFlyerId().empty());
}

TEST_F(DesktopSdksTest, ADesktopHasNoAdvertisingIdAndItsFirebaseIsAvailable) {
    Configure(DesktopAttribution::Never);
    // Both starting values differ from the expected ones, so a callback that never ran can't pass
    // unnoticed.
    std::string id = "unset";
    bool tracking = true;
    ASSERT_TRUE(Sdks::AdvertisingId().RequestAdvertisingIdentifierAsync(
        [&](std::string_view advertisingId, bool enabled, std::string_view) {
            id = advertisingId;
            tracking = enabled;
        }));
    int status = -1;
    Sdks::Firebase().CheckAndFixDependenciesAsync([&](int s, std::string_view) { status = s; });
    // Still unchanged after both requests, because the answers wait for the next frame.
    EXPECT_EQ(id, "unset");
    h.StepFrames(1);
    EXPECT_EQ(id, "");
    EXPECT_FALSE(tracking);
    EXPECT_EQ(status, 0);
    FacebookInitOptions options;
    Sdks::Facebook().Init("fb-1", options);
    const auto fb = Lines(File("facebook"));
    ASSERT_EQ(fb.size(), 1u);
    // The options were left at their defaults, so this checks the default locale as it is
    // recorded.
    EXPECT_EQ(fb[0]["options"]["javascriptSDKLocale"], "en_US");
}

TEST(DesktopSdkOptionsTest, TheAttributionArgumentPicksTheSource) {
    EXPECT_EQ(DesktopSdkOptions::FromCommandLine("d", "").attribution, DesktopAttribution::Never);
    EXPECT_EQ(DesktopSdkOptions::FromCommandLine("d", "never").attribution, DesktopAttribution::Never);
    EXPECT_EQ(DesktopSdkOptions::FromCommandLine("d", "organic").attribution, DesktopAttribution::Organic);
    // Being neither empty nor one of the two keywords, the argument is taken as the path of a
    // conversion data file.
    const auto file = DesktopSdkOptions::FromCommandLine("d", "conv.json");
    EXPECT_EQ(file.attribution, DesktopAttribution::File);
    EXPECT_EQ(file.attributionFile, "conv.json");
    EXPECT_EQ(file.dataDir, "d");
}

TEST_F(DesktopSdksTest, WithoutADataFolderNothingIsWritten) {
    // Default options name no data folder. The call must be harmless and must not fall back to the
    // harness's folder, where the file is looked for.
    Sdks::ConfigureDesktop({});
    Sdks::Amplitude().UploadEvents();
    EXPECT_FALSE(std::filesystem::exists(File("amplitude")));
}

TEST(MainThreadQueueTest, CallbacksPostedFromOtherThreadsRunOnTheMainThread) {
    engine::Harness h;
    // Binds the queue to this harness's world, so that stepping it runs the posted callbacks.
    MainThreadQueue::AttachToCurrentWorld();
    std::atomic<int> posted{0};
    // A plain int is enough because the callbacks run on this thread while it steps; the counter
    // of posts is raised by four threads and has to be atomic.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                MainThreadQueue::Post([&ran] { ++ran; });
                // Raised after Post returns, so a count of 400 means that all callbacks are
                // already queued.
                ++posted;
            }
        });
    // Stepping while the threads still post makes draining and posting overlap.
    while (posted.load() < 400)
        h.Step();
    for (auto& t : threads)
        t.join();
    // Runs what was queued after the last step of the loop, bringing the total to 4 * 100.
    h.Step();
    EXPECT_EQ(ran, 400);
}
