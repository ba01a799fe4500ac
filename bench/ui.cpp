// UI frame cost: layout and draw-list build of a HUD-like canvas (top bar, countdown, eight
// ranking rows of background, icon and three labels) when labels change every frame, and when
// nothing changed, against the plain work of filling a std::vector with the same quads.
// Reports time and heap allocations per frame after warm-up, and our time / the plain time.
#include "engine/ui/UI.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/QuadFrameSummary.h"
#include "engine/app/Harness.h"
#include "engine/platform/Screen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kRows = 8;

/// The HUD as the game builds it, on the phone profile.
struct Hud {
    Harness harness;
    UiSystem* ui = nullptr;
    Canvas* canvas = nullptr;
    Text* score = nullptr;
    Text* countdown = nullptr;
    RectTransform* countdownRect = nullptr;
    Text* points[kRows] = {};
    std::shared_ptr<SpriteAtlas> atlas = UiSprites::CreateAtlas();
    char buf[32] = {};

    Hud() {
        (void)Screen::UseProfile("phone");
        World& w = harness.world();
        RectTransform& root = CreateCanvas(w, "HUD", 1);
        canvas = root.GetComponent<Canvas>();
        ui = w.GetSystem<UiSystem>();
        RectTransform& surface = CreateUiObject(w, "Surface", &root);
        surface.StretchToParent();
        surface.gameObject().AddComponent<Image>().SetColor(Color::clear());

        RectTransform& top = CreateUiObject(w, "Top", &root);
        top.SetAnchors({0, 1}, {1, 1});
        top.SetPivot({0.5f, 1});
        top.SetSizeDelta({0, 160});
        auto& topBack = top.gameObject().AddComponent<Image>();
        topBack.SetSprite(atlas->GetSprite("Panel"));
        topBack.SetType(Image::Type::Sliced);
        topBack.SetSliceBorder(UiSprites::SliceBorder("Panel"));
        Label(top, {0, 0}, {0.5f, 1}).SetText("Round 2/4");
        score = &Label(top, {0.5f, 0}, {1, 1});

        countdownRect = &CreateUiObject(w, "Countdown", &root);
        countdownRect->SetSizeDelta({400, 300});
        countdown = &countdownRect->gameObject().AddComponent<Text>();
        countdown->SetFontSize(160);
        countdown->SetAlignment(TextAnchor::MiddleCenter);

        RectTransform& ranking = CreateUiObject(w, "Ranking", &root);
        ranking.SetAnchors({0.02f, 0.3f}, {0.5f, 0.85f});
        ranking.SetSizeDelta({});
        for (int i = 0; i < kRows; ++i) {
            RectTransform& row = CreateUiObject(w, "Row", &ranking);
            const float y1 = 1 - i / float(kRows), y0 = 1 - (i + 1) / float(kRows);
            row.SetAnchors({0, y0}, {1, y1});
            row.SetSizeDelta({0, -8});
            auto& back = row.gameObject().AddComponent<Image>();
            back.SetSprite(atlas->GetSprite("Button"));
            back.SetType(Image::Type::Sliced);
            back.SetSliceBorder(UiSprites::SliceBorder("Button"));
            std::snprintf(buf, sizeof buf, "%d", i + 1);
            Label(row, {0, 0}, {0.15f, 1}).SetText(buf);
            RectTransform& icon = CreateUiObject(w, "Icon", &row);
            icon.SetAnchors({0.15f, 0.1f}, {0.3f, 0.9f});
            icon.SetSizeDelta({});
            auto& img = icon.gameObject().AddComponent<Image>();
            img.SetSprite(atlas->GetSprite("Circle"));
            img.SetPreserveAspect(true);
            Label(row, {0.3f, 0}, {0.8f, 1}).SetText(i == 0 ? "<color=#FFD700>You</color>" : "Opponent");
            points[i] = &Label(row, {0.8f, 0}, {1, 1});
        }
        RectTransform& cursor = CreateUiObject(w, "Cursor", &root);
        cursor.SetSizeDelta({120, 120});
        cursor.gameObject().AddComponent<Image>().SetSprite(atlas->GetSprite("Arrow"));
    }
    ~Hud() { (void)Screen::UseProfile("desktop"); }

    Text& Label(RectTransform& parent, Vector2 min, Vector2 max) {
        RectTransform& rt = CreateUiObject(harness.world(), "Label", &parent);
        rt.SetAnchors(min, max);
        rt.SetSizeDelta({});
        Text& t = rt.gameObject().AddComponent<Text>();
        t.SetAlignment(TextAnchor::MiddleCenter);
        t.SetBestFit(true, 12, 48);
        return t;
    }

    /// What a playing frame changes: the score, the countdown's number and pop scale, a row.
    void Change(int n) {
        std::snprintf(buf, sizeof buf, "Score: %d", n % 1000);
        score->SetText(buf);
        std::snprintf(buf, sizeof buf, "%d", 3 - n % 4);
        countdown->SetText(n % 4 == 3 ? "Roll!" : buf);
        const float s = 0.5f + (n % 10) / 20.0f;
        countdownRect->transform().SetLocalScale({s, s, 1});
        std::snprintf(buf, sizeof buf, "%d", n % 40);
        points[n % kRows]->SetText(buf);
    }
};

void Report(benchmark::State& state, unsigned long long before, size_t quads) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(benchsupport::AllocationCount() - before) / frames);
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads));
}

void BM_UiChangedFrame(benchmark::State& state) {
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

void BM_UiStillFrame(benchmark::State& state) {
    Hud hud;
    for (int i = 0; i < 10; ++i) {
        hud.Change(i);
        hud.ui->BuildDrawLists();
    }
    const auto before = benchsupport::AllocationCount();
    const uint64_t layouts = hud.canvas->layoutCount();
    for (auto _ : state) {
        hud.ui->BuildDrawLists();
        benchmark::ClobberMemory();
    }
    Report(state, before, hud.canvas->drawList().quads.size());
    if (hud.canvas->layoutCount() != layouts) state.SkipWithError("a still frame was laid out");
}

/// The plain library doing the drawing part alone: one std::vector, kept across frames as a
/// draw list is, cleared and filled with the same quads each frame (no layout, no text
/// shaping, no change detection).
void BM_PlainVectorOfQuads(benchmark::State& state) {
    Hud hud;
    hud.Change(0);
    hud.ui->BuildDrawLists();
    const std::vector<UiQuad> source = hud.canvas->drawList().quads;
    std::vector<UiQuad> quads;
    quads.reserve(source.size()); // its capacity after warm-up, as ours keeps
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        quads.clear();
        for (const UiQuad& q : source)
            quads.push_back(q);
        benchmark::DoNotOptimize(quads.data());
        benchmark::ClobberMemory();
    }
    Report(state, before, source.size());
}

BENCHMARK(BM_UiChangedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UiStillFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainVectorOfQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchsupport::QuadFrameSummary reporter("UI", "BM_UiChangedFrame", "BM_UiStillFrame");
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
