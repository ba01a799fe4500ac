// 10,000 float tweens updated once a frame: our tweening system against tweeny doing the same
// tweens (0 to 1 over 2 s, out-quad, restarting when done, each frame's value written to a
// float), in the same run. Reports ns per tween update and heap allocations per frame after
// warm-up (expected 0), then our time / tweeny's time.
#include "bench/support/AllocationCounter.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kTweens = 10000;
constexpr int kFrameMs = 16;
constexpr float kFrameSeconds = kFrameMs / 1000.0f;
constexpr int kWarmupFrames = 10;

void Report(benchmark::State& state, unsigned long long allocationsBefore) {
    const auto allocations = benchsupport::AllocationCount() - allocationsBefore;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["tweens"] = kTweens;
    state.SetItemsProcessed(state.iterations() * kTweens);
}

void BM_EngineTween(benchmark::State& state) {
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::TweenSystem& system = world.GetOrAddSystem<engine::TweenSystem>();
    system.Reserve(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        engine::Tween::Float([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0f)
            .SetEase(engine::Ease::OutQuad)
            .SetLoops(-1);
    }
    for (int f = 0; f < kWarmupFrames; ++f)
        system.Step(kFrameSeconds, kFrameSeconds);
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        system.Step(kFrameSeconds, kFrameSeconds);
        benchmark::ClobberMemory();
    }
    Report(state, before);
    benchmark::DoNotOptimize(values.data());
    if (system.ActiveCount() != kTweens) state.SkipWithError("tweens were lost");
}

void BM_Tweeny(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(2000).via(tweeny::easing::quadraticOut));
    auto frame = [&] {
        for (int i = 0; i < kTweens; ++i) {
            tweeny::tween<float>& t = tweens[i];
            values[i] = t.step(kFrameMs);
            if (t.progress() >= 1.0f) t.seek(0); // restart, as our endless loop does
        }
    };
    for (int f = 0; f < kWarmupFrames; ++f)
        frame();
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    Report(state, before);
    benchmark::DoNotOptimize(values.data());
}

BENCHMARK(BM_EngineTween)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny)->Unit(benchmark::kMicrosecond);

/// Prints the usual table, then ns per tween update of each and our time / tweeny's time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With --benchmark_repetitions the median stands for the run.
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.error_occurred || !(single || median)) continue;
            const std::string name = r.run_name.function_name;
            // Adjusted time is in the benchmark's unit (microseconds) per frame.
            _nsPerTween[name] = r.GetAdjustedCPUTime() * 1000.0 / kTweens;
            auto it = r.counters.find("allocs_per_frame");
            _allocs[name] = it != r.counters.end() ? double(it->second) : -1;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double ours = _nsPerTween["BM_EngineTween"], theirs = _nsPerTween["BM_Tweeny"];
        std::printf("\n%-10s %16s %18s\n", "tweens", "ns/tween update", "allocs per frame");
        std::printf("%-10s %16.2f %18.2f\n", "engine", ours, _allocs["BM_EngineTween"]);
        std::printf("%-10s %16.2f %18.2f\n", "tweeny", theirs, _allocs["BM_Tweeny"]);
        std::printf("ratio engine / tweeny: %.2f (below 1: ours is faster)\n",
                    theirs > 0 ? ours / theirs : 0.0);
    }

private:
    std::map<std::string, double> _nsPerTween;
    std::map<std::string, double> _allocs;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
