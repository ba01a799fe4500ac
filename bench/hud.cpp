// The game's HUD frame cost: layout and draw-list build of the real in-game HUD (as
// BuildMenuCanvas makes it: top bar, countdown, cursor, eight live-ranking rows of background,
// icon and three labels) on the phone profile. Three frames: one where the standings change
// (UpdateRanking) and the countdown pops, one where nothing changed, and one whole world frame
// with the HUD idle; against the plain work of filling a std::vector with the same quads.
// Reports time and heap allocations per frame after warm-up, and our time / the plain time.
#include "bench/support/AllocationCounter.h"
#include "bench/support/QuadFrameSummary.h"
#include "engine/app/Harness.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UI.h"
#include "game/ui/MenuCanvas.h"
#include "game/ui/PanelGame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Pobbin::Game;

struct Hud {
    engine::Harness harness;
    engine::UiSystem* ui = nullptr;
    engine::Canvas* canvas = nullptr;
    UI::PanelGame* panel = nullptr;
    std::vector<GameScore> standings;

    Hud() {
        (void)engine::Screen::UseProfile("phone");
        UI::MenuPanels built = UI::BuildMenuCanvas(harness.world());
        panel = built.panelGame;
        canvas = built.canvas->GetComponent<engine::Canvas>();
        ui = harness.world().GetSystem<engine::UiSystem>();
        panel->Show(0);
        for (int i = 0; i < UI::kHudRankingRows; ++i)
            standings.emplace_back(
                KwimboData(i, i == 0 ? "You" : "Opponent " + std::to_string(i), "Circle", ""), 0);
        panel->UpdateRanking(standings);
        panel->ShowInGameRanking(); // the live ranking on screen, as after the goal
        harness.StepFrames(3);
    }
    ~Hud() { (void)engine::Screen::UseProfile("desktop"); }

    /// What a frame of play changes: one player's points in the standings and the countdown's
    /// pop scale.
    void Change(int n) {
        standings[n % UI::kHudRankingRows].points = n % 40;
        panel->UpdateRanking(standings);
        const float s = 0.5f + (n % 10) / 20.0f;
        panel->roundCountDown.SetLocalScale({s, s, 1});
    }
};

void Report(benchmark::State& state, unsigned long long before, size_t quads) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(benchsupport::AllocationCount() - before) / frames);
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads));
}

void BM_HudChangedFrame(benchmark::State& state) {
    Hud hud;
    int n = 0;
    for (int i = 0; i < 400; ++i) { // warm-up: every label length seen, lists at full size
        hud.Change(n++);
        hud.ui->BuildDrawLists();
    }
    const auto before = benchsupport::AllocationCount();
    const uint64_t layouts = hud.canvas->layoutCount();
    for (auto _ : state) {
        hud.Change(n++);
        hud.ui->BuildDrawLists();
        benchmark::ClobberMemory();
    }
    Report(state, before, hud.canvas->drawList().quads.size());
    if (hud.canvas->layoutCount() - layouts != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a changed frame was not laid out");
}

void BM_HudStillFrame(benchmark::State& state) {
    Hud hud;
    hud.Change(0);
    hud.ui->BuildDrawLists();
    const auto before = benchsupport::AllocationCount();
    const uint64_t layouts = hud.canvas->layoutCount();
    for (auto _ : state) {
        hud.ui->BuildDrawLists();
        benchmark::ClobberMemory();
    }
    Report(state, before, hud.canvas->drawList().quads.size());
    if (hud.canvas->layoutCount() != layouts) state.SkipWithError("a still frame was laid out");
}

/// A whole world frame (components, tweens, safe-area checks, the UI system) with the HUD
/// idle: nothing is laid out again.
void BM_HudIdleWorldFrame(benchmark::State& state) {
    Hud hud;
    hud.harness.StepFrames(60);
    const auto before = benchsupport::AllocationCount();
    const uint64_t layouts = hud.canvas->layoutCount();
    for (auto _ : state) {
        hud.harness.Step(1.0f / 60);
        benchmark::ClobberMemory();
    }
    Report(state, before, hud.canvas->drawList().quads.size());
    if (hud.canvas->layoutCount() != layouts) state.SkipWithError("an idle frame was laid out");
}

/// The plain library doing the drawing part alone: one std::vector, kept across frames as a
/// draw list is, cleared and filled with the same quads each frame (no layout, no text
/// shaping, no change detection).
void BM_PlainVectorOfQuads(benchmark::State& state) {
    Hud hud;
    hud.Change(0);
    hud.ui->BuildDrawLists();
    const std::vector<engine::UiQuad> source = hud.canvas->drawList().quads;
    std::vector<engine::UiQuad> quads;
    quads.reserve(source.size()); // its capacity after warm-up, as ours keeps
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        quads.clear();
        for (const engine::UiQuad& q : source)
            quads.push_back(q);
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
    Report(state, before, source.size());
}

BENCHMARK(BM_HudChangedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudStillFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudIdleWorldFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainVectorOfQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchsupport::QuadFrameSummary reporter("HUD", "BM_HudChangedFrame", "BM_HudStillFrame",
                                            {"BM_HudIdleWorldFrame"});
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
