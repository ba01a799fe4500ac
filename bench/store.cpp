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
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Owns a uniquely named directory for one benchmark run. Both benchmarks declare it before opening
// their database, so it is destroyed after the store and the files go once nothing is using them.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. If it
        // fails, _path stays empty and Ok() returns false.
        std::string pattern = (std::filesystem::temp_directory_path() / "kwimbo-bench-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    bool Ok() const { return !_path.empty(); }
    std::string File(const char* name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};

/// Times saves of the store, after `keys` keys are stored and saved; `change(store, n)` makes
/// the n-th save's change.
template <class Change> void TimeStoreSaves(benchmark::State& state, int keys, Change change) {
    TempFolder folder;
    auto store = folder.Ok() ? engine::KeyValueStore::Open(folder.File("prefs.sqlite3")) : nullptr;
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (int i = 0; i < keys; ++i)
        store->SetInt("key" + std::to_string(i), i);
    if (!store->Save()) {
        state.SkipWithError("first save failed");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        change(*store, ++n);
        if (!store->Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

/// The plain library set up as the store is (same table, same pragmas), with its statements
/// prepared once. SQLite checkpoints its log by itself.
class BareStore {
public:
    explicit BareStore(const TempFolder& folder) {
        if (!folder.Ok() || sqlite3_open(folder.File("bare.sqlite3").c_str(), &_db) != SQLITE_OK) return;
        sqlite3_busy_timeout(_db, 1000);
        _ok = sqlite3_exec(_db,
                           "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY, "
                           "kind TEXT NOT NULL CHECK(kind IN ('int','float','string')), value NOT NULL);",
                           nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(_db, "BEGIN IMMEDIATE", -1, &_begin, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(_db,
                                 "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
                                 "UPDATE SET kind = excluded.kind, value = excluded.value",
                                 -1, &_upsert, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(_db, "COMMIT", -1, &_commit, nullptr) == SQLITE_OK;
    }
    ~BareStore() {
        for (sqlite3_stmt* s : {_begin, _upsert, _commit})
            sqlite3_finalize(s);
        sqlite3_close(_db);
    }
    bool Ok() const { return _ok; }
    bool Begin() { return Run(_begin); }
    bool Commit() { return Run(_commit); }
    bool Put(std::string_view key, int value) {
        Bind(key, "int");
        sqlite3_bind_int(_upsert, 3, value);
        return Run(_upsert);
    }
    bool Put(std::string_view key, std::string_view text) {
        Bind(key, "string");
        sqlite3_bind_text64(_upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        return Run(_upsert);
    }

private:
    void Bind(std::string_view key, const char* kind) {
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(_upsert, 2, kind, -1, SQLITE_STATIC);
    }
    static bool Run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _commit = nullptr;
    bool _ok = false;
};

/// Times one-row transactions of the plain library, after `keys` keys are stored in one;
/// `value(n)` is the n-th transaction's value of `key`.
template <class Value>
void TimeBareUpserts(benchmark::State& state, int keys, std::string_view key, Value value) {
    TempFolder folder;
    BareStore bare(folder);
    bool ok = bare.Ok() && bare.Begin();
    for (int i = 0; i < keys && ok; ++i)
        ok = bare.Put("key" + std::to_string(i), i);
    ok = ok && bare.Commit();
    int n = 0;
    for (auto _ : state) {
        if (!ok || !bare.Begin() || !bare.Put(key, value(++n)) || !bare.Commit()) {
            state.SkipWithError("upsert failed");
            break;
        }
    }
}

void StoreSaveOneChangedKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    TimeStoreSaves(state, keys, [keys](engine::KeyValueStore& store, int n) { store.SetInt("key0", keys + n); });
}

// The same work on the plain library: prepared statements kept, one row upserted per transaction.
void SqliteUpsertOneRow(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    TimeBareUpserts(state, keys, "key0", [keys](int n) { return keys + n; });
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
    TimeStoreSaves(state, 0, [](engine::KeyValueStore& store, int n) {
        store.SetString("Analytics_Events_To_Track", LargeValue(n));
    });
}

void SqliteUpsertLargeValue(benchmark::State& state) {
    TimeBareUpserts(state, 0, "Analytics_Events_To_Track", [](int n) { return std::string_view(LargeValue(n)); });
}

BENCHMARK(StoreSaveOneChangedKey)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreSaveLargeValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteUpsertLargeValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteUpsertOneRow)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Time per save of each benchmark (the median when repeated), then the ratios.
class SaveSummary final : public benchsupport::SummaryReporter {
public:
    // Colour escapes are used only when stdout is a terminal, so redirected output stays plain
    // text.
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
    SaveSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter,
                                         {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                                          "--benchmark_report_aggregates_only=true"});
}
