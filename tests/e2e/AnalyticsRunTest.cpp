// The analytics of `kwimbo` runs as separate processes: what consecutive runs on one data
// folder send.
#include "tests/support/Process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
        const auto r = RunProcess({KWIMBO_BINARY, "sim", "--games", "1", "--seed", "3", "--data-dir", dir.path}, 120);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const auto starts = LoggedEvents(dir.path, "LAUNCH_SESSION_STARTED");
    ASSERT_EQ(starts.size(), 2u);
    for (const json& e : starts)
        EXPECT_GE(Number(e["properties"]["time_since_last"]), 0) << e.dump();
}
