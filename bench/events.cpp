// Raising a hub event against the plain alternative: a loop over a std::vector of
// std::function wrapping the same handlers. Also counts heap allocations per raise (expected 0).
#include "bench/support/AllocationCounter.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "game/core/EventsManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Both benchmarks drive the same global sinks, so the work per handler is equal and the difference
// in time comes from dispatch. Each one registers its handlers, reads the allocation counter, runs
// the timed loop and hands the earlier reading to ReportAllocations. The reporter then pairs the
// two results by subscriber count.
struct Sink {
    unsigned long long ticks = 0;
    void Tick() { benchmark::DoNotOptimize(++ticks); }
};

// The size bounds the largest Arg below: a count above 8 would index past the end.
Sink g_sinks[8];

void ReportAllocations(benchmark::State& state, unsigned long long before) {
    const auto allocations = benchsupport::AllocationCount() - before;
    state.counters["allocs_per_raise"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// The hub's own path: EventsManager::OnUpdate raised through CastUpdate.
void BM_HubRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        EventsManager::OnUpdate.Subscribe(&g_sinks[i], &Sink::Tick);
    // Raised before the counter is read, so anything the first raise allocates stays out of the
    // result.
    EventsManager::CastUpdate(); // warm-up
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state)
        EventsManager::CastUpdate();
    ReportAllocations(state, before);
    // OnUpdate outlives this function, which the library may call several times per Arg; handlers
    // left behind would still be subscribed in the next run.
    for (int i = 0; i < n; ++i)
        EventsManager::OnUpdate.Unsubscribe(&g_sinks[i], &Sink::Tick);
}

void BM_StdFunctionLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::function<void()>> handlers;
    for (int i = 0; i < n; ++i)
        handlers.emplace_back([sink = &g_sinks[i]] { sink->Tick(); });
    benchmark::DoNotOptimize(handlers.data());
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        for (const auto& h : handlers)
            h();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
}

BENCHMARK(BM_HubRaise)->Arg(0)->Arg(1)->Arg(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StdFunctionLoop)->Arg(0)->Arg(1)->Arg(8)->Repetitions(5)->ReportAggregatesOnly(true);

/// Prints the usual table, then hub time / plain time for each subscriber count.
class RaiseSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        std::printf("\n%-12s %12s %14s %8s\n", "subscribers", "hub ns", "std::function", "ratio");
        for (const char* n : {"0", "1", "8"}) {
            const double hub = CpuTime(runs, "BM_HubRaise/" + std::string(n));
            const double plain = CpuTime(runs, "BM_StdFunctionLoop/" + std::string(n));
            std::printf("%-12s %12.2f %14.2f %8.2f\n", n, hub, plain, plain > 0 ? hub / plain : 0.0);
            if (n[0] != '0' && plain > 0)
                benchsupport::GoalRow("event raise / std::function loop, " + std::string(n) +
                                          " subscriber(s)",
                                      hub / plain, 2.0, "x", "median of 5, interleaved");
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    // Repetitions of ours and of the plain library interleaved, so on a loaded machine both see
    // the same load.
    RaiseSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter, {"--benchmark_enable_random_interleaving=true"});
}
