/*
 * Filters benchmark results while the console table prints, keeps one run per key in `_runs`, and
 * hands that map to the derived class's summary at the end. The lookups turn a missing key into
 * NaN, and the launcher passes the bench's flags and its reporter to the benchmark library.
 */
#include "bench/support/SummaryReporter.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace benchsupport {

namespace {
// NaN carries through arithmetic, so a ratio with one missing side is NaN too and GoalRow drops
// its row.
constexpr double kNotRun = std::numeric_limits<double>::quiet_NaN();
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        if (r.error_occurred) continue;
        const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
        const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
        if (single || median) _runs.insert_or_assign(Key(r), r);
    }
}

void SummaryReporter::Finalize() {
    ConsoleReporter::Finalize();
    Summarize(_runs);
}

std::string SummaryReporter::Key(const Run& run) {
    const std::string& args = run.run_name.args;
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
}

double SummaryReporter::CpuTime(const Runs& runs, const std::string& key) {
    const auto it = runs.find(key);
    return it == runs.end() ? kNotRun : it->second.GetAdjustedCPUTime();
}

double SummaryReporter::RealTime(const Runs& runs, const std::string& key) {
    const auto it = runs.find(key);
    return it == runs.end() ? kNotRun : it->second.GetAdjustedRealTime();
}

double SummaryReporter::CounterOf(const Runs& runs, const std::string& key, const std::string& counter,
                                  double absent) {
    const auto it = runs.find(key);
    if (it == runs.end()) return kNotRun;
    const auto c = it->second.counters.find(counter);
    return c == it->second.counters.end() ? absent : c->second.value;
}

int RunWithReporter(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                    std::initializer_list<const char*> defaults) {
    // `args` holds raw pointers into these strings, so they must stay alive and unchanged while
    // the flags are parsed.
    std::vector<std::string> own(defaults.begin(), defaults.end());
    std::vector<char*> args(argv, argv + argc);
    // Placed after argv[0] in their own order: `bench --a` with the default `--d` becomes `bench
    // --d --a`.
    for (size_t i = 0; i < own.size(); ++i)
        args.insert(args.begin() + 1 + static_cast<std::ptrdiff_t>(i), own[i].data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows and lowered argc, so what remains is unknown.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
