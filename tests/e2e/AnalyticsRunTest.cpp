// The analytics of `kwimbo` runs as separate processes: what consecutive runs on one data
// folder send.
#include "tests/engine/platform/sdk/ScriptedAnalyticsServer.h"
#include "tests/support/Process.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;
using testsupport::RunProcess;

namespace {

std::vector<json> LoggedEvents(const std::string& dataDir, const std::string& name) {
    std::vector<json> events;
    std::ifstream in(dataDir + "/analytics/amplitude.jsonl");
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == "logEvent" && j.value("event", "") == name)
            events.push_back(std::move(j));
    }
    return events;
}

long long Number(const json& value) {
    // Events that waited in the queue carry their values as text.
    return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<long long>();
}

} // namespace

// The simulated clock runs ahead of the wall clock; the next run must not start before the
// last date the previous one stored.
TEST(AnalyticsRuns, ConsecutiveSimRunsNeverReportANegativeTimeSinceLastSeen) {
    testsupport::TempDir dir;
    for (int run = 0; run < 2; ++run) {
        const auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "3", "--data-dir", dir.path}, 120);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto starts = LoggedEvents(dir.path, "LAUNCH_SESSION_STARTED");
    ASSERT_EQ(starts.size(), 2u);
    for (const json& e : starts)
        EXPECT_GE(Number(e["properties"]["time_since_last"]), 0) << e.dump();
}

// With an upload address the game's events reach the service over HTTP, the session's end
// included (sent at quit), and nothing is recorded in the call file instead.
TEST(AnalyticsRuns, ASimRunWithAnEndpointUploadsItsEventsAndTheNextRunNeedsNoneAgain) {
    testsupport::TempDir dir;
    testing_sdk::ScriptedAnalyticsServer server;
    server.Start();
    for (int run = 0; run < 2; ++run) {
        const auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--games", "1", "--seed", "3", "--data-dir", dir.path,
                                   "--analytics-endpoint", server.Url()},
                                  120);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::vector<std::string> names;
    for (const auto& e : server.Delivered())
        names.push_back(e["event_type"]);
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names[0], "LAUNCH_FIRST_TIME");
    EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_SESSION_STARTED"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_SESSION_COMPLETED"), 2);
    EXPECT_EQ(names.back(), "LAUNCH_SESSION_COMPLETED");
    for (const auto& [id, times] : server.Accepted())
        EXPECT_EQ(times, 1) << id << " sent twice";
    EXPECT_TRUE(LoggedEvents(dir.path, "LAUNCH_SESSION_STARTED").empty()) << "uploaded, not recorded";
}

TEST(AnalyticsRuns, AnEndpointThatIsNotAnHttpAddressIsRefused) {
    testsupport::TempDir dir;
    const auto r = RunProcess({testsupport::KwimboBinary(), "sim", "--data-dir", dir.path, "--analytics-endpoint", "file:///etc/passwd"}, 30);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--analytics-endpoint: file:///etc/passwd is not an http:// or https:// address"),
              std::string::npos)
        << r.err;
}
