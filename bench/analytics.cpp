// The analytics queue's hot paths: TrackEvent while 10, 100 and 1,000 events wait (enqueue and
// rewrite the stored queue in one committed save), and one drain step, the per-frame cost,
// while 10 to 10,000 wait (dequeue, send, commit the sent count). Against the plain libraries
// doing the same work: nlohmann-json dumping each event once, its texts joined and committed
// with the sent count by prepared SQLite statements in one transaction; a drain step taking the
// oldest event and committing the sent count; one prepared statement committing one small row
// (the floor of a committed save). Prints each ratio, medians of repeated runs.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "game/analytics/AnalyticsModule.h"
#include "game/analytics/game/GameAnalyticsTracker.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceSettings.h"
#include "engine/platform/sdk/AmplitudeHttpClient.h"
#include "engine/platform/sdk/Sdks.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Orvix::Analytics;
using namespace engine::sdk;

namespace {

constexpr int DrainSteps = 400;

// Services that take the calls and keep nothing, so only our side is measured.
struct NullAmplitude final : AmplitudeSdk {
    void SetLogging(bool) override {}
    void Init(std::string_view) override {}
    void SetUserId(std::string_view) override {}
    void SetTrackingOptions(std::span<const TrackingOption>) override {}
    void ClearUserProperties() override {}
    void SetUserProperties(const ValueMap& p) override { benchmark::DoNotOptimize(p.size()); }
    void LogEvent(std::string_view, const ValueMap& p) override { benchmark::DoNotOptimize(p.size()); }
    void UploadEvents() override {}
    void LogRevenue(std::string_view, int, double) override {}
};
struct NullAppsFlyer final : AppsFlyerSdk {
    void SetIsDebug(bool) override {}
    void InitSDK(std::string_view, std::string_view) override {}
    void StartSDK() override {}
    std::string GetAppsFlyerId() override { return "bench"; }
    void SendEvent(std::string_view, const TextMap&) override {}
};
struct NullFirebase final : FirebaseSdk {
    void CheckAndFixDependenciesAsync(FirebaseDependencyCallback done) override { done(0, "Available"); }
    void LogEvent(std::string_view, std::span<const FirebaseParameter>) override {}
};
struct NullFacebook final : FacebookSdk {
    void Init(std::string_view, const FacebookInitOptions&) override {}
};
struct ImmediateAdvertisingId final : AdvertisingIdProvider {
    bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback done) override {
        done("", false, "");
        return true;
    }
};

/// A fresh folder under the system's temporary directory, removed afterwards.
struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwimbo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

/// A started module whose queue holds `waiting` events, with attribution data present so the
/// drain may run. A world and a store of its own, and no log sinks: only the module's work and
/// the store's are measured.
class QueueBench {
public:
    explicit QueueBench(int waiting) {
        engine::Log::SetConsoleEnabled(false);
        Sdks::Use({&_amplitude, &_appsFlyer, &_firebase, &_facebook, &_advertisingId});
        _store = engine::KeyValueStore::Open(_folder.path + "/prefs.sqlite3");
        engine::PlayerPrefs::Bind(_store.get());
        world = std::make_unique<engine::World>(_clock);
        const auto content = std::filesystem::path(_folder.path) / "content";
        std::filesystem::create_directories(content / "Analytics");
        std::ofstream(content / "Analytics" / "Settings.json")
            << R"({"trackers":[{"type":"AnalyticsModuleTracker"},{"type":"GameAnalyticsTracker"}]})";
        _root = engine::Resources::Root();
        engine::Resources::SetRoot(content.string());
        engine::DeviceSettings::SetDataDirectory(_folder.path);
        GameAnalyticsTracker::Register();
        StoreWaitingEvents(waiting);
        (void)AnalyticsModule::Initialize();
        for (int i = 0; i < 3; ++i)
            Frame();
        module = AnalyticsModule::instance();
        module->UpdateAppsFlyerConversionData(R"({"media_source":"bench"})");
        while (module->eventsToTrack().Count() > static_cast<std::size_t>(waiting))
            module->LateUpdate();
        while (module->eventsToTrack().Count() < static_cast<std::size_t>(waiting))
            Track();
    }
    /// A queue left by an earlier run: building 10,000 events through TrackEvent would rewrite
    /// the stored queue 10,000 times. Each carries a user-data snapshot of the module's size.
    void StoreWaitingEvents(int waiting) {
        ValueMap user;
        for (int i = 0; i < 18; ++i)
            (void)user.TryAdd("user_property_" + std::to_string(i), "value " + std::to_string(i * 7919));
        Track(); // fills `data`, before the module exists: only the map is built
        TrackEventCacheDataQueue queue;
        for (int i = 0; i < waiting; ++i)
            queue.Enqueue("game_level_completed", &data, &user, ETrackingEndpoint::AMPLITUDE);
        engine::PlayerPrefs::SetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY, queue.ToJson());
        (void)engine::PlayerPrefs::Save();
    }
    ~QueueBench() {
        world.reset();
        engine::PlayerPrefs::Bind(nullptr);
        _store.reset();
        engine::Resources::SetRoot(_root);
        Sdks::Use({});
    }
    void Frame() {
        _clock.Advance(1.0 / 60.0);
        world->Tick();
    }
    void Track() {
        data.Clear();
        (void)data.TryAdd("level", std::int32_t{12});
        (void)data.TryAdd("stars", std::int32_t{3});
        (void)data.TryAdd("won", true);
        if (module) module->TrackEvent("game_level_completed", &data);
    }

    std::unique_ptr<engine::World> world;
    AnalyticsModule* module = nullptr;
    ValueMap data;

private:
    TempFolder _folder;
    engine::SimulatedClock _clock;
    std::unique_ptr<engine::KeyValueStore> _store;
    NullAmplitude _amplitude;
    NullAppsFlyer _appsFlyer;
    NullFirebase _firebase;
    NullFacebook _facebook;
    ImmediateAdvertisingId _advertisingId;
    std::string _root;
};

void BM_TrackEvent(benchmark::State& state) {
    QueueBench bench(static_cast<int>(state.range(0)));
    long allocations = 0;
    for (auto _ : state) {
        const auto before = benchsupport::AllocationCount();
        bench.Track();
        allocations += static_cast<long>(benchsupport::AllocationCount() - before);
        state.PauseTiming();
        bench.module->LateUpdate(); // back to the same number waiting
        state.ResumeTiming();
    }
    state.counters["waiting"] = static_cast<double>(state.range(0));
    // TrackEvent is not a per-frame path: saving the user data builds its text anew.
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_DrainStep(benchmark::State& state) {
    // Enough waiting that the timed steps never empty the queue: each step is one frame's drain.
    QueueBench bench(static_cast<int>(state.range(0)) + DrainSteps + 3);
    for (int warm = 0; warm < 3; ++warm)
        bench.module->LateUpdate();
    long allocations = 0, frameThread = 0;
    benchsupport::TraceAllocationsFromHere();
    for (auto _ : state) {
        const auto before = benchsupport::AllocationCount();
        const auto ownBefore = benchsupport::ThreadAllocationCount();
        bench.module->LateUpdate();
        allocations += static_cast<long>(benchsupport::AllocationCount() - before);
        frameThread += static_cast<long>(benchsupport::ThreadAllocationCount() - ownBefore);
    }
    state.counters["waiting"] = static_cast<double>(state.range(0));
    // Allocations per drain step after warm-up, the store's included: on the frame thread, and
    // on every thread (the store's checkpoint worker may run meanwhile).
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(frameThread), benchmark::Counter::kAvgIterations);
    state.counters["allocs_all_threads"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// --- the plain libraries -------------------------------------------------------------------------

nlohmann::ordered_json PlainEvent(const nlohmann::ordered_json& user) {
    nlohmann::ordered_json e;
    e["eventName"] = "game_level_completed";
    e["m_eventDataKeys"] = {"level", "stars", "won"};
    e["m_eventDataValues"] = {"12", "3", "True"};
    e["m_userDataKeys"] = user["keys"];
    e["m_userDataValues"] = user["values"];
    e["endPoint"] = 0;
    return e;
}

/// Opens a store set up like ours: WAL, normal sync, the same table, and the upsert statement.
sqlite3* OpenPlainStore(const std::string& path, sqlite3_stmt** put) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, put,
                       nullptr);
    return db;
}

void PlainPut(sqlite3_stmt* put, const char* key, const char* kind, std::string_view text) {
    sqlite3_bind_text(put, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(put, 2, kind, -1, SQLITE_STATIC);
    sqlite3_bind_text(put, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_step(put);
    sqlite3_reset(put);
}

/// The same work as TrackEvent with the plain libraries: each waiting event's text is dumped
/// once when it arrives (as ours keeps each record's text), a save joins the texts and commits
/// them with the sent count in one transaction of two prepared upserts.
void BM_PlainJsonSqlite(benchmark::State& state) {
    TempFolder folder;
    sqlite3_stmt* put = nullptr;
    sqlite3* db = OpenPlainStore(folder.path + "/plain.sqlite3", &put);
    // A user-data snapshot of the module's size: 18 properties.
    nlohmann::ordered_json user;
    for (int i = 0; i < 18; ++i) {
        user["keys"].push_back("user_property_" + std::to_string(i));
        user["values"].push_back("value " + std::to_string(i * 7919));
    }
    std::deque<std::string> waiting;
    for (int i = 0; i < state.range(0); ++i)
        waiting.push_back(PlainEvent(user).dump());
    std::string text;
    for (auto _ : state) {
        waiting.push_back(PlainEvent(user).dump());
        std::size_t size = 16;
        for (const std::string& e : waiting)
            size += e.size() + 1;
        text.clear();
        text.reserve(size);
        text += R"({"m_data":[)";
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (i) text.push_back(',');
            text += waiting[i];
        }
        text += "]}";
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        PlainPut(put, "Analytics_Events_To_Track", "string", text);
        PlainPut(put, "Analytics_Events_To_Track.sent", "int", "0");
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        waiting.pop_front();
        state.ResumeTiming();
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    state.counters["waiting"] = static_cast<double>(state.range(0));
}

/// The same work as a drain step with the plain libraries: take the oldest waiting event (its
/// fields kept apart, as ours keeps them), copy its event and user data into the pairs a send
/// reads (containers kept across steps), commit the sent count with one prepared upsert.
void BM_PlainDrainStep(benchmark::State& state) {
    TempFolder folder;
    sqlite3_stmt* put = nullptr;
    sqlite3* db = OpenPlainStore(folder.path + "/plain.sqlite3", &put);
    struct Event {
        std::string name;
        std::vector<std::string> keys, values, userKeys, userValues;
    };
    Event e{"game_level_completed", {"level", "stars", "won"}, {"12", "3", "True"}, {}, {}};
    for (int i = 0; i < 18; ++i) {
        e.userKeys.push_back("user_property_" + std::to_string(i));
        e.userValues.push_back("value " + std::to_string(i * 7919));
    }
    std::deque<Event> waiting(static_cast<std::size_t>(state.range(0)) + DrainSteps + 3, e);
    std::vector<std::pair<std::string, std::string>> eventData(3), userData(18);
    auto copy = [](std::vector<std::pair<std::string, std::string>>& to, const std::vector<std::string>& keys,
                   const std::vector<std::string>& values) {
        to.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            to[i].first.assign(keys[i]);
            to[i].second.assign(values[i]);
        }
    };
    int sent = 0;
    char count[16];
    for (auto _ : state) {
        const Event& next = waiting.front();
        copy(eventData, next.keys, next.values);
        copy(userData, next.userKeys, next.userValues);
        benchmark::DoNotOptimize(eventData.data());
        benchmark::DoNotOptimize(userData.data());
        waiting.pop_front();
        std::snprintf(count, sizeof count, "%d", ++sent);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        PlainPut(put, "Analytics_Events_To_Track.sent", "int", count);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    state.counters["waiting"] = static_cast<double>(state.range(0));
}

/// The floor of a committed save: one prepared statement writing one small row in a
/// transaction, on a store set up like ours.
void BM_PlainSqliteSmallCommit(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path + "/plain.sqlite3").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'int', ?2)", -1, &put,
                       nullptr);
    int sent = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(put, 1, "Analytics_Events_To_Track.sent", -1, SQLITE_STATIC);
        sqlite3_bind_int(put, 2, ++sent);
        sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}

/// With uploads on, every event the drain sends is committed to the outbox on the frame
/// thread: one event of the module's size into it (the worker answers itself, no network).
void BM_OutboxLogEvent(benchmark::State& state) {
    TempFolder folder;
    AmplitudeHttpOptions o;
    o.url = "http://127.0.0.1:9";
    o.outboxPath = folder.path + "/prefs.sqlite3";
    o.deviceId = "bench-device";
    o.post = [](const std::string&, std::string_view) {
        engine::WebResponse r;
        r.status = 503; // keeps every event in the outbox: only the frame thread's side is measured
        return r;
    };
    std::string error;
    auto client = AmplitudeHttpClient::Create(std::move(o), error);
    ValueMap user, props;
    for (int i = 0; i < 18; ++i)
        (void)user.TryAdd("user_property_" + std::to_string(i), "value " + std::to_string(i * 7919));
    (void)props.TryAdd("level", std::int32_t{12});
    (void)props.TryAdd("stars", std::int32_t{3});
    client->SetUserProperties(user);
    long allocations = 0;
    for (int warm = 0; warm < 3; ++warm)
        client->LogEvent("game_level_completed", props);
    benchsupport::TraceAllocationsFromHere();
    for (auto _ : state) {
        const auto before = benchsupport::ThreadAllocationCount();
        client->LogEvent("game_level_completed", props);
        allocations += static_cast<long>(benchsupport::ThreadAllocationCount() - before);
    }
    // On the frame thread; the upload worker's own work is left out.
    state.counters["allocs_per_event"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    client->Shutdown(0);
}

/// The plain library: one prepared insert of an event's text in its own transaction.
void BM_PlainSqliteInsert(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path + "/plain.sqlite3").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, insert_id TEXT UNIQUE, event "
                 "TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO outbox(insert_id, event) VALUES(?1, ?2)", -1, &put, nullptr);
    const std::string event(760, 'x'); // the size of the module's events with their user data
    long n = 0;
    for (auto _ : state) {
        const std::string id = "bench-device-" + std::to_string(++n);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(put, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        sqlite3_bind_text(put, 2, event.data(), static_cast<int>(event.size()), SQLITE_STATIC);
        sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_OutboxLogEvent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSqliteInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrackEvent)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainJsonSqlite)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrainStep)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(DrainSteps)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDrainStep)->Arg(1000)->Iterations(DrainSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSqliteSmallCommit)->Unit(benchmark::kMicrosecond);

/// Prints the usual table, then each path over the plain libraries doing the same work (wall
/// time: the cost is mostly the store's system calls).
class AnalyticsSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        std::printf("\n%-44s %12s %12s %8s\n", "wall time per call (median)", "ours us", "plain us", "ratio");
        auto row = [&](const std::string& label, const std::string& ours, const std::string& plain) {
            const double a = RealTime(runs, ours), b = RealTime(runs, plain);
            if (a <= 0 || b <= 0) return;
            std::printf("%-44s %12.2f %12.2f %8.2f\n", label.c_str(), a, b, a / b);
            benchsupport::FigureRow("analytics " + label + " / plain", a / b, "x", "median of 3");
        };
        for (const char* n : {"10", "100", "1000"})
            row(std::string("TrackEvent, ") + n + " waiting", std::string("BM_TrackEvent/") + n,
                std::string("BM_PlainJsonSqlite/") + n);
        row("drain step, 1000 waiting", "BM_DrainStep/1000", "BM_PlainDrainStep/1000");
        row("drain step, 10000 waiting", "BM_DrainStep/10000", "BM_PlainDrainStep/1000");
        row("outbox LogEvent", "BM_OutboxLogEvent", "BM_PlainSqliteInsert");
        benchsupport::FigureRow("analytics TrackEvent, 1000 waiting (queue text built and saved), wall",
                                RealTime(runs, "BM_TrackEvent/1000") / 1000.0, "ms", "median of 3");
        benchsupport::GoalRow("analytics drain step, allocations per step",
                              CounterOf(runs, "BM_DrainStep/1000", "allocs_per_step", -1), 0, "",
                              "median of 3, frame thread");
        benchsupport::FigureRow("analytics outbox LogEvent, allocations per event",
                                CounterOf(runs, "BM_OutboxLogEvent", "allocs_per_event", -1), "",
                                "median of 3, frame thread");
        benchsupport::FigureRow("analytics drain step, allocations per step, every thread",
                                CounterOf(runs, "BM_DrainStep/1000", "allocs_all_threads", -1), "",
                                "median of 3, checkpoint worker included");
    }
};

int main(int argc, char** argv) {
    // Commits cost system calls on a shared machine: repeat and compare medians. Flags given on
    // the command line come later and win.
    AnalyticsSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter,
                                         {"--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"});
}
