// 10,000 float tweens updated once a frame: our tweening system against tweeny doing the same
// tweens (0 to 1 over 2 s, out-quad, restarting when done, each frame's value written to a
// float), in the same run. Reports ns per tween update and heap allocations per frame after
// warm-up (expected 0), then our time / tweeny's time. Our update writes a run of setters of one
// kind (the same setter code) in one call; the same tweens with setters of four kinds taking
// turns, so that no two neighbours share one, show the cost without that.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdio>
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

/// Four setters of different kinds (each lambda its own type), all writing the float.
engine::Tween MakeTween(float* v, int kind) {
    auto get = [v] { return *v; };
    switch (kind) {
    case 0:
        return engine::Tween::Float(get, [v](float x) { *v = x; }, 1.0f, 2.0f);
    case 1:
        return engine::Tween::Float(get, [v](float x) { v[0] = x; }, 1.0f, 2.0f);
    case 2:
        return engine::Tween::Float(get, [v](float x) { *(v + 0) = x; }, 1.0f, 2.0f);
    default:
        return engine::Tween::Float(get, [v](float x) { *v = x + 0.0f; }, 1.0f, 2.0f);
    }
}

void RunEngine(benchmark::State& state, int kinds) {
    engine::SimulatedClock clock;
    engine::World world{clock};
    engine::TweenSystem& system = world.GetOrAddSystem<engine::TweenSystem>();
    system.Reserve(kTweens);
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
        MakeTween(&values[i], i % kinds).SetEase(engine::Ease::OutQuad).SetLoops(-1);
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

void BM_EngineTween(benchmark::State& state) {
    RunEngine(state, 1);
}

void BM_EngineTweenMixedSetters(benchmark::State& state) {
    RunEngine(state, 4);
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

BENCHMARK(BM_EngineTween)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EngineTweenMixedSetters)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Tweeny)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// Prints the usual table, then ns per tween update of each and our time / tweeny's time.
class TweenSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        // Adjusted time is in the benchmark's unit (microseconds) per frame.
        auto nsPerTween = [&](const char* name) { return CpuTime(runs, name) * 1000.0 / kTweens; };
        auto allocs = [&](const char* name) { return CounterOf(runs, name, "allocs_per_frame", -1); };
        const double ours = nsPerTween("BM_EngineTween"), theirs = nsPerTween("BM_Tweeny");
        const double mixed = nsPerTween("BM_EngineTweenMixedSetters");
        std::printf("\n%-16s %16s %18s\n", "tweens", "ns/tween update", "allocs per frame");
        std::printf("%-16s %16.2f %18.2f\n", "engine", ours, allocs("BM_EngineTween"));
        std::printf("%-16s %16.2f %18.2f\n", "engine, 4 kinds", mixed, allocs("BM_EngineTweenMixedSetters"));
        std::printf("%-16s %16.2f %18.2f\n", "tweeny", theirs, allocs("BM_Tweeny"));
        std::printf("ratio engine / tweeny: %.2f (below 1: ours is faster)\n",
                    theirs > 0 ? ours / theirs : 0.0);
        std::printf("ratio engine with setters of 4 kinds taking turns / tweeny: %.2f\n",
                    theirs > 0 ? mixed / theirs : 0.0);
        benchsupport::GoalRow("tween update, 10k float tweens, per tween", ours, 5.0, "ns", "median of 5, interleaved");
        benchsupport::GoalRow("tween update / tweeny in the same run", ours / theirs, 0.25,
                              "x", "median of 5, interleaved");
        benchsupport::GoalRow("tween update, allocations per frame", allocs("BM_EngineTween"), 0, "",
                              "median of 5, interleaved");
    }
};

} // namespace

int main(int argc, char** argv) {
    // Repetitions of ours and of the plain library interleaved, so on a loaded machine both see
    // the same load.
    TweenSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter, {"--benchmark_enable_random_interleaving=true"});
}
