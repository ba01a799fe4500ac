// Fragment cost of the sky and of the water at 1080x1920 on Mesa's software renderer, each
// filling the screen, against a bare loop that only clears and swaps the same window.
//
// The sky frame looks a little up, as the menu does: two thirds of the screen above the horizon
// under the game's share of clouds, the rest below it, the sun behind the camera. The water frame
// looks down onto open water as a race does, under the game's sky, the water of alpha 0.85 as
// every level's water body has it (blended over the sky). Frames end with glFinish; the
// two kinds of frame alternate in blocks and the ratio is the median of the blocks' ratios, so
// load from other processes hits both alike. CPU of every thread per frame is the rasteriser's
// work, insensitive to the machine's load.
//
// Runs with no display (hidden windows use SDL's offscreen EGL driver) or under xvfb-run;
// LP_NUM_THREADS sets the rasteriser's threads.
#include "bench/support/Statistics.h"
#include "bench/support/GlFrameCost.h"
#include "bench/support/GoalTable.h"

#include "engine/core/Clock.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kRounds = 9, kFramesPerBlock = 10;

engine::Window& BenchWindow() {
    return benchsupport::BenchWindow("bench_sky_water", kWidth, kHeight);
}

struct FrameFigures {
    double ratio = NAN, cpuMs = NAN;
};
FrameFigures g_sky, g_water;

/// Alternating blocks of clear-only frames and frames of `world`; the iteration time is the
/// scene frame's.
FrameFigures MeasureAgainstClearOnly(benchmark::State& state, World& world, SimulatedClock& clock) {
    Window& w = BenchWindow();
    auto frame = [&] {
        clock.Advance(1.0 / 60.0);
        world.Tick(); // the renderer draws and presents in PostLateUpdate
        glFinish();
    };
    for (int i = 0; i < 10; ++i) { // warm-up: program builds, uploads
        frame();
        benchsupport::BareClearFrame(w);
    }
    std::vector<double> scene, ratio, cpu;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kFramesPerBlock; ++i)
                benchsupport::BareClearFrame(w);
            const double bareSeconds = benchsupport::SecondsSince(start) / kFramesPerBlock;
            const double cpu0 = benchsupport::ProcessCpuSeconds();
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < kFramesPerBlock; ++i)
                frame();
            const double sceneSeconds = benchsupport::SecondsSince(start) / kFramesPerBlock;
            cpu.push_back((benchsupport::ProcessCpuSeconds() - cpu0) / kFramesPerBlock);
            scene.push_back(sceneSeconds);
            ratio.push_back(sceneSeconds / bareSeconds);
        }
        state.SetIterationTime(benchsupport::Median(scene) * kRounds * kFramesPerBlock);
    }
    FrameFigures f{benchsupport::Median(ratio), benchsupport::Median(cpu) * 1000.0};
    state.counters["frame_ms"] = benchsupport::Median(scene) * 1000.0;
    state.counters["ratio"] = f.ratio;
    state.counters["cpu_all_threads_ms"] = f.cpuMs;
    state.counters["raster_threads"] = benchsupport::RasteriserThreads();
    return f;
}

/// A world drawing into the bench window through its render system, lit by the bench's sun,
/// seen by one camera; the render settings are put back when it goes.
struct BenchScene {
    SimulatedClock clock;
    World world{clock};
    RenderSystem& rs = world.AddSystem<RenderSystem>();
    Camera* camera = nullptr;
    bool attached = false;

    BenchScene(benchmark::State& state, Vector3 position, Vector3 euler) {
        RenderSettings::Reset();
        RenderSettings::sunDirection = Vector3(0.5f, -0.75f, 0.45f).normalized();
        if (auto r = rs.AttachWindow(BenchWindow()); !r) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        attached = true;
        rs.SetPresent(true);
        GameObject& go = world.CreateObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        camera = &go.AddComponent<Camera>();
        camera->fieldOfView = 55.0f;
    }
    ~BenchScene() {
        if (attached) rs.DetachWindow();
        RenderSettings::Reset();
    }
};

/// A level's default sky under the game's share of clouds.
void UseGameSky() {
    RenderSettings::skybox = Material::Sky({0.85f, 0.95f, 1.0f}, {0.75f, 0.91f, 1.0f}, {0.35f, 0.66f, 0.96f});
    RenderSettings::skybox->SetFloat("_Clouds", 0.3f);
}

void BM_SkyFrameVsClearOnly(benchmark::State& state) {
    // Pitched up so the horizon sits a third of the way up the screen.
    BenchScene scene(state, {0, 2, 0}, {-9.8f, 0, 0});
    if (!scene.attached) return;
    UseGameSky();
    g_sky = MeasureAgainstClearOnly(state, scene.world, scene.clock);
}
BENCHMARK(BM_SkyFrameVsClearOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WaterFrameVsClearOnly(benchmark::State& state) {
    BenchScene scene(state, {0, 6, -10}, {40, 0, 0}); // a race's view, 40 degrees down
    if (!scene.attached) return;
    UseGameSky();
    auto water = std::make_shared<Material>(ShaderKind::Water, "Water");
    water->SetColor(Color(0.34f, 0.697f, 0.85f, 0.85f)); // the levels' "Water0" colour
    water->SetColor("_DeepColor", Color(0.18f, 0.55f, 0.85f, 0.9f));
    GameObject& go = scene.world.CreateObject("Water");
    go.transform().SetPosition({0, -0.7f, 20});
    // The levels' water body as the level builder makes it: 400 m square, the plane's default
    // divisions (its colour and depth come per vertex, so the mesh is part of the cost).
    go.AddComponent<MeshRenderer>(Primitives::WaterPlane({400, 400}), water);
    g_water = MeasureAgainstClearOnly(state, scene.world, scene.clock);
}
BENCHMARK(BM_WaterFrameVsClearOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    const std::string how = "wall incl. glFinish, median of " + std::to_string(kRounds) +
                            " alternating blocks, " + std::to_string(benchsupport::RasteriserThreads()) +
                            " raster threads";
    if (!std::isnan(g_sky.ratio)) {
        benchsupport::FigureRow("sky filling 1080x1920 / clear-only frame", g_sky.ratio, "x", how);
        benchsupport::FigureRow("sky filling 1080x1920, CPU of every thread", g_sky.cpuMs, "ms",
                                "median of the same blocks");
    }
    if (!std::isnan(g_water.ratio)) {
        benchsupport::FigureRow("water filling 1080x1920 / clear-only frame", g_water.ratio, "x", how);
        benchsupport::FigureRow("water filling 1080x1920, CPU of every thread", g_water.cpuMs, "ms",
                                "median of the same blocks");
    }
    benchmark::Shutdown();
    return 0;
}
