// Saving one changed key of the key-value store, with 10 and with 10,000 keys stored, against a
// bare SQLite connection (same table, same pragmas) doing the same single-row upsert in one
// transaction. The cost of a save must not grow with the number of keys stored. Then saving
// one changed 600 KB value (the size of the analytics queue at 1,000 events), wall time, against
// the bare connection doing the same upsert with SQLite's automatic checkpoints.
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwimbo-bench-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    bool Ok() const { return !_path.empty(); }
    std::string File(const char* name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

void StoreSaveOneChangedKey(benchmark::State& state) {
    TempFolder folder;
    auto store = folder.Ok() ? engine::KeyValueStore::Open(folder.File("prefs.sqlite3")) : nullptr;
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i)
        store->SetInt("key" + std::to_string(i), i);
    if (!store->Save()) {
        state.SkipWithError("first save failed");
        return;
    }
    int value = keys;
    for (auto _ : state) {
        store->SetInt("key0", ++value);
        if (!store->Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// The same work on the plain library: prepared statements kept, one row upserted per transaction.
void SqliteUpsertOneRow(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    if (!folder.Ok() || sqlite3_open(folder.File("bare.sqlite3").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
                 "kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value NOT NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
                       "SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    const auto run = [](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    const auto put = [&](const std::string& key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, value);
        return run(upsert);
    };

    const int keys = static_cast<int>(state.range(0));
    bool ok = run(begin);
    for (int i = 0; i < keys && ok; ++i)
        ok = put("key" + std::to_string(i), i);
    ok = ok && run(commit);
    const std::string key0 = "key0";
    int value = keys;
    for (auto _ : state) {
        if (!ok || !run(begin) || !put(key0, ++value) || !run(commit)) {
            state.SkipWithError("upsert failed");
            break;
        }
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(upsert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}

constexpr std::size_t kLargeValue = 600 * 1024;

/// A 600 KB text of numbered events, `n` the oldest: one more sent moves every event's place,
/// so every page of the value changes from one save to the next, as the queue's text does.
/// (SQLite writes only the pages of a value that changed.)
const std::string& LargeValue(int n) {
    static std::string texts[2];
    std::string& text = texts[n % 2];
    if (text.empty()) {
        for (int i = n % 2; text.size() < kLargeValue; ++i)
            text += R"({"eventName":"game_level_completed","n":)" + std::to_string(i) + "},";
        text.resize(kLargeValue);
    }
    return text;
}

void StoreSaveLargeValue(benchmark::State& state) {
    TempFolder folder;
    auto store = folder.Ok() ? engine::KeyValueStore::Open(folder.File("prefs.sqlite3")) : nullptr;
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        store->SetString("Analytics_Events_To_Track", LargeValue(++n));
        if (!store->Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

void SqliteUpsertLargeValue(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    if (!folder.Ok() || sqlite3_open(folder.File("bare.sqlite3").c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
                 "kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value NOT NULL);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, 'string', ?2) ON CONFLICT(key) DO "
                       "UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    int n = 0;
    for (auto _ : state) {
        const std::string& text = LargeValue(++n);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(upsert, 1, "Analytics_Events_To_Track", -1, SQLITE_STATIC);
        sqlite3_bind_text64(upsert, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        if (rc != SQLITE_DONE || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("upsert failed");
            break;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

BENCHMARK(StoreSaveOneChangedKey)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreSaveLargeValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteUpsertLargeValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteUpsertOneRow)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Time per save of each benchmark (the median when repeated), then the ratios.
class SaveSummary final : public benchsupport::SummaryReporter {
public:
    SaveSummary() : SummaryReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

private:
    void Summarize(const Runs& runs) override {
        std::printf("\nratios (time per save)\n");
        PrintRatio(runs, "store / bare sqlite, 10 keys", "StoreSaveOneChangedKey/10",
                   "SqliteUpsertOneRow/10");
        PrintRatio(runs, "store / bare sqlite, 10000 keys", "StoreSaveOneChangedKey/10000",
                   "SqliteUpsertOneRow/10000");
        PrintRatio(runs, "store, 10000 keys / 10 keys", "StoreSaveOneChangedKey/10000",
                   "StoreSaveOneChangedKey/10");
        PrintRatio(runs, "bare sqlite, 10000 keys / 10 keys", "SqliteUpsertOneRow/10000",
                   "SqliteUpsertOneRow/10");
        PrintRatio(runs, "store / bare sqlite, 600 KB value", "StoreSaveLargeValue", "SqliteUpsertLargeValue");
        if (runs.contains("StoreSaveLargeValue"))
            benchsupport::GoalRow("save of a 600 KB value (the queue at 1,000 events), wall",
                                  RealTime(runs, "StoreSaveLargeValue") / 1000.0, 1.5, "ms",
                                  "median of 7, interleaved");
    }
    static void PrintRatio(const Runs& runs, const char* label, const std::string& over,
                           const std::string& under) {
        if (!runs.contains(over) || !runs.contains(under)) return;
        const double a = RealTime(runs, over), b = RealTime(runs, under);
        if (b <= 0) return;
        std::printf("%-44s %6.2f\n", label, a / b);
        benchsupport::FigureRow(label, a / b, "x", "median of 7, interleaved");
    }
};

} // namespace

int main(int argc, char** argv) {
    // Saves cost tens of microseconds of system calls on a shared machine: repeat, interleave
    // and compare medians. Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    argc = static_cast<int>(args.size());
    argv = args.data();
    SaveSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
