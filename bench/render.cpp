// Frame cost of drawing a level built as the game builds one (patterned ground, ramps, bumpers,
// rails, the baked ring of hills and islets, water, sky, 8 creatures with their faces, outlines,
// labels and shadows, the aim arrow and path line) at 1080x1920 on Mesa's software renderer,
// against a bare loop that only clears and swaps the same window.
//
// Every frame ends with glFinish, so wall time covers the rasteriser's threads, not just the
// calls on the main thread. The two kinds of frame run in alternating blocks in one window, and
// the judged ratio is the median of the blocks' ratios, so load from other processes hits both
// alike. Also shown: CPU time of every thread of the process per frame (the rasteriser's work),
// the number of rasteriser threads, draws, state changes, heap allocations per frame (of every
// thread, the driver's included), and the headless twin's cost of building the same frame.
//
// Runs with no display (hidden windows use SDL's offscreen EGL driver) or under xvfb-run;
// LP_NUM_THREADS sets the rasteriser's threads.
#include "tools/render-demo/DemoScene.h"

#include "bench/support/Statistics.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/GlFrameCost.h"
#include "bench/support/GoalTable.h"

#include "engine/core/Clock.h"
#include "engine/render/Render.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kRounds = 15, kFramesPerBlock = 10;

engine::Window& BenchWindow() {
    return benchsupport::BenchWindow("bench_render", kWidth, kHeight);
}

using benchsupport::BareClearFrame;
using benchsupport::Median;
using benchsupport::ProcessCpuSeconds;
using benchsupport::RasteriserThreads;

double g_frameRatio = 0, g_levelMs = 0, g_allThreadsCpuMs = 0;

/// Alternating blocks of clear-only and level frames; the iteration time is the level frame's.
void BM_LevelFrameVsClearOnly(benchmark::State& state) {
    engine::Window& w = BenchWindow();
    engine::SimulatedClock clock;
    engine::World world(clock);
    auto& rs = world.AddSystem<engine::RenderSystem>();
    if (auto r = rs.AttachWindow(w); !r) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    demo::BuildDemoScene(world, 8);
    auto levelFrame = [&] {
        clock.Advance(1.0 / 60.0);
        world.Tick(); // our renderer draws and presents in PostLateUpdate
        glFinish();
    };
    for (int i = 0; i < 10; ++i) { // warm-up: uploads, buffer growth
        levelFrame();
        BareClearFrame(w);
    }
    std::vector<double> level, bare, ratio, allCpu, mainCpu;
    unsigned long long allocs = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kFramesPerBlock; ++i)
                BareClearFrame(w);
            const double bareSeconds = benchsupport::SecondsSince(start) / kFramesPerBlock;

            const double cpu0 = ProcessCpuSeconds(), main0 = benchsupport::ThreadCpuSeconds();
            const unsigned long long before = benchsupport::AllocationCount();
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < kFramesPerBlock; ++i)
                levelFrame();
            const double levelSeconds = benchsupport::SecondsSince(start) / kFramesPerBlock;
            allocs += benchsupport::AllocationCount() - before;
            allCpu.push_back((ProcessCpuSeconds() - cpu0) / kFramesPerBlock);
            mainCpu.push_back((benchsupport::ThreadCpuSeconds() - main0) / kFramesPerBlock);
            level.push_back(levelSeconds);
            bare.push_back(bareSeconds);
            ratio.push_back(levelSeconds / bareSeconds);
        }
        state.SetIterationTime(Median(level) * kRounds * kFramesPerBlock);
    }
    g_frameRatio = Median(ratio);
    g_levelMs = Median(level) * 1000.0;
    g_allThreadsCpuMs = Median(allCpu) * 1000.0;
    state.counters["level_ms"] = g_levelMs;
    state.counters["clear_only_ms"] = Median(bare) * 1000.0;
    state.counters["ratio"] = g_frameRatio;
    state.counters["cpu_all_threads_ms"] = g_allThreadsCpuMs;
    state.counters["cpu_main_thread_ms"] = Median(mainCpu) * 1000.0;
    state.counters["raster_threads"] = RasteriserThreads();
    state.counters["draw_calls"] = rs.stats().drawCalls;
    state.counters["state_changes"] = rs.stats().stateChanges;
    state.counters["triangles"] = rs.stats().triangles;
    state.counters["outline_triangles"] = rs.stats().outlineTriangles;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(level.size() * kFramesPerBlock);
    rs.DetachWindow();
}
BENCHMARK(BM_LevelFrameVsClearOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same frame built by the headless twin: culling, property resolution, dynamic geometry
// and sorting, no GL.
void BM_LevelScene8CreaturesHeadless(benchmark::State& state) {
    engine::SimulatedClock clock;
    engine::World world(clock);
    auto& rs = world.AddSystem<engine::RenderSystem>();
    demo::BuildDemoScene(world, 8);
    for (int i = 0; i < 10; ++i)
        rs.RenderFrame();
    unsigned long long allocs = 0;
    long frames = 0;
    for (auto _ : state) {
        const unsigned long long before = benchsupport::AllocationCount();
        rs.RenderFrame();
        allocs += benchsupport::AllocationCount() - before;
        ++frames;
    }
    state.counters["draw_calls"] = rs.stats().drawCalls;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}
BENCHMARK(BM_LevelScene8CreaturesHeadless)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_frameRatio > 0) {
        char how[96];
        std::snprintf(how, sizeof how, "wall incl. glFinish, median of %d alternating blocks, %d raster threads",
                      kRounds, RasteriserThreads());
        benchsupport::GoalRow("level frame 1080x1920, 8 creatures / clear-only frame", g_frameRatio, 4.0, "x",
                              how);
        benchsupport::FigureRow("level frame 1080x1920, wall", g_levelMs, "ms", "median of the same blocks");
        benchsupport::FigureRow("level frame 1080x1920, CPU of every thread", g_allThreadsCpuMs, "ms",
                                "main thread and rasteriser, median of the same blocks");
    }
    benchmark::Shutdown();
    return 0;
}
