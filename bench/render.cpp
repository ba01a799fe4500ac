// Frame cost of drawing a level-like scene (ground, ramps, bumpers, rails, water, sky, 8
// creatures with eyes, outlines, labels and shadows, the aim arrow and path line) at 1080x1920
// on Mesa's software renderer, against a bare loop that only clears and swaps the same window.
// Also: CPU time in our renderer per frame, draws, state changes, heap allocations per frame,
// and the headless twin's cost of building the same frame with no GL at all.
//
// Runs with no display (hidden windows use SDL's offscreen EGL driver) or under xvfb-run.
#include "tools/render-demo/DemoScene.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/GoalTable.h"

#include "engine/core/Clock.h"
#include "engine/render/Render.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

engine::Window& BenchWindow() {
    static std::unique_ptr<engine::Window> window = [] {
        engine::WindowDesc desc;
        desc.title = "bench_render";
        desc.width = kWidth;
        desc.height = kHeight;
        desc.hidden = true;
        desc.highDpi = false;
        desc.vsync = false;
        auto made = engine::Window::Create(desc);
        if (!made) {
            std::fprintf(stderr, "bench_render: %s\n", made.error.c_str());
            std::exit(2);
        }
        return std::move(made.window);
    }();
    return *window;
}

// The plain library doing the least a frame can: clear the window and swap.
void BareFrame(engine::Window& w) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w.drawableWidth(), w.drawableHeight());
    glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    w.Present();
    glFinish();
}

double g_bareSeconds = 0;

void BM_BareClearAndSwap(benchmark::State& state) {
    engine::Window& w = BenchWindow();
    w.MakeCurrent();
    for (int i = 0; i < 5; ++i)
        BareFrame(w);
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    for (auto _ : state) {
        BareFrame(w);
        ++frames;
    }
    g_bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["ms_per_frame"] = g_bareSeconds * 1000.0;
}
/// Wall time of a level frame over a clear-only frame, for the goal table.
double g_frameRatio = 0;

BENCHMARK(BM_BareClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LevelScene8Creatures(benchmark::State& state) {
    engine::Window& w = BenchWindow();
    engine::SimulatedClock clock;
    engine::World world(clock);
    auto& rs = world.AddSystem<engine::RenderSystem>();
    if (auto r = rs.AttachWindow(w); !r) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    demo::BuildDemoScene(world, 8);
    for (int i = 0; i < 10; ++i) { // warm-up: uploads, buffer growth
        clock.Advance(1.0 / 60.0);
        world.Tick();
        glFinish();
    }
    double cpu = 0;
    unsigned long long allocs = 0;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        const unsigned long long before = benchsupport::AllocationCount();
        world.Tick(); // our renderer draws and presents in PostLateUpdate
        allocs += benchsupport::AllocationCount() - before;
        glFinish();
        cpu += rs.stats().cpuMilliseconds;
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
    state.counters["ms_per_frame"] = seconds * 1000.0;
    state.counters["renderer_cpu_ms"] = cpu / frames;
    state.counters["draw_calls"] = rs.stats().drawCalls;
    state.counters["state_changes"] = rs.stats().stateChanges;
    state.counters["triangles"] = rs.stats().triangles;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    if (g_bareSeconds > 0) state.counters["ratio_vs_bare"] = seconds / g_bareSeconds;
    if (g_bareSeconds > 0) g_frameRatio = seconds / g_bareSeconds;
    rs.DetachWindow();
}
BENCHMARK(BM_LevelScene8Creatures)->Unit(benchmark::kMillisecond)->MinTime(3.0);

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
    if (g_frameRatio > 0)
        benchsupport::GoalRow("level frame, 8 creatures / clear-only frame (wall)", g_frameRatio, 4.0, "x");
    benchmark::Shutdown();
    return 0;
}
