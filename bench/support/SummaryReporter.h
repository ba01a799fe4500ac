// The console table of a bench, then its own summary (figures and ratios) once every benchmark
// has run, and the main that runs the benches with it.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

/// Prints the usual console table and keeps one run a benchmark: its median when repeated,
/// else its single run (failed runs are left out). Hands them to Summarize() after the table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    /// The kept runs by Key(); copies, valid for the whole Summarize() call.
    using Runs = std::map<std::string, Run>;

    explicit SummaryReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    /// A run's key: its function name, then "/" and its arguments where it has any
    /// ("BM_HubRaise/8", "BM_EngineTween").
    static std::string Key(const Run& run);

protected:
    /// Prints the bench's summary to stdout; called once, after the table.
    virtual void Summarize(const Runs& runs) = 0;

    /// Adjusted CPU time per iteration of `key`, in its benchmark's time unit; NaN when it did
    /// not run (a filtered run), which the goal table leaves out.
    static double CpuTime(const Runs& runs, const std::string& key);
    /// Adjusted wall time per iteration of `key`, in its benchmark's time unit; NaN when it did not run.
    static double RealTime(const Runs& runs, const std::string& key);
    /// User counter `counter` of `key`: NaN when the benchmark did not run, `absent` when it ran
    /// without that counter.
    static double CounterOf(const Runs& runs, const std::string& key, const std::string& counter,
                            double absent = 0);

private:
    Runs _runs;
};

/// The benches' main: parses the benchmark flags (1 on an unknown one), runs the selected
/// benchmarks through `reporter`, returns 0. `defaults` are flags of the bench's own
/// ("--benchmark_repetitions=7"); flags given on the command line come later and win.
int RunWithReporter(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                    std::initializer_list<const char*> defaults = {});

} // namespace benchsupport
