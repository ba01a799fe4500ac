// The module on the desktop SDKs, as `kwimbo` runs it: what a device would send is written to
// DATA_DIR/analytics/<service>.jsonl.
#include "AnalyticsTestSupport.h"

#include "game/analytics/game/AnalyticsManager.h"

#include <nlohmann/json.hpp>

using namespace analytics_test;

namespace {
// Runs the module on the desktop SDKs and reads back the files they write, one JSON object per
// line with the SDK call named under "call". Lines parses a whole file; LoggedEvents keeps the
// event names in file order and skips other calls. The test plays one short session, from start-up
// through a level end to quitting, and reads the files after the run's scope has closed.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}
std::vector<std::string> LoggedEvents(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& line : Lines(file))
        if (line["call"] == "logEvent" || line["call"] == "sendEvent") names.push_back(line["event"]);
    return names;
}
} // namespace

TEST_F(AnalyticsTest, ADesktopRunRecordsTheSessionAndGameEventsItWouldSend) {
    const std::string conversion = dataDir() + "/conversion.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // SDKs are pointed at it.
    std::ofstream(conversion) << R"({"media_source":"desktop_test","campaign":"spring"})";
    {
        GameRun run(dataDir());
        // The SDKs are chosen before AnalyticsManager is added, because the module starts through
        // that component.
        engine::sdk::Sdks::Use({}); // the desktop implementations
        engine::sdk::Sdks::ConfigureDesktop(
            engine::sdk::DesktopSdkOptions::FromCommandLine(dataDir(), conversion));
        auto& manager =
            run.harness->world().CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
        run.harness->StepSeconds(1.0f);
        ASSERT_TRUE(AnalyticsModule::isInitialized());
        manager.TrackLevelEnd(2, 1);
        run.harness->StepSeconds(1.0f);
        run.harness->world().NotifyQuit();
        // The desktop options are shared state, so they are reset before the next test.
        engine::sdk::Sdks::ConfigureDesktop({});
    }
    const auto dir = std::filesystem::path(dataDir()) / "analytics";
    EXPECT_EQ(LoggedEvents(dir / "amplitude.jsonl"),
              (std::vector<std::string>{
                  "LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED", "Initializing my awesome game tracker!",
                  "INSTALL_PARAMETERS_RECEIVED", "game_level_completed", "LAUNCH_SESSION_COMPLETED"}));
    EXPECT_EQ(LoggedEvents(dir / "appsflyer.jsonl"), std::vector<std::string>{"INSTALL_PARAMETERS_RECEIVED"});
    const auto amplitude = Lines(dir / "amplitude.jsonl");
    // Without this flag the checks in the loop would pass unnoticed if no record carried
    // media_source.
    bool sawUserProperties = false;
    for (const auto& line : amplitude)
        if (line["call"] == "setUserProperties" && line["properties"].contains("media_source")) {
            EXPECT_EQ(line["properties"]["media_source"], "desktop_test");
            EXPECT_EQ(line["properties"]["idfa_gaid"], "00000000-0000-0000-0000-000000000000");
            sawUserProperties = true;
        }
    EXPECT_TRUE(sawUserProperties);
    EXPECT_EQ(amplitude.back()["call"], "uploadEvents");
    // The keys appear masked only.
    std::ifstream in(dir / "amplitude.jsonl");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("amp-key-0123456789abcdef"), std::string::npos);
    // Shows that the key was recorded at all, with its last four characters readable; otherwise
    // the check above would pass on a file that never mentions it.
    EXPECT_NE(all.find("********************cdef"), std::string::npos);
}
