// The creature's face rebuilt from its pose (what KwimboFace does on a frame where the gaze,
// a blink or the mood changed), against the plain library writing the same vertices and
// indices (std::vector assign from a face built beforehand). Reports our cost over the copy's,
// the cost of eight faces in one frame, and heap allocations per rebuild after warm-up.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/render/CreatureFace.h"
#include "engine/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr float kRadius = 0.5f;

/// The pose of frame `n`: the eyes sweeping round, a blink now and then.
engine::CreatureFacePose PoseOf(int n) {
    engine::CreatureFacePose pose;
    const float a = 0.05f * static_cast<float>(n);
    pose.gaze = engine::Vector3(std::sin(a), 0.2f * std::cos(a * 0.7f), std::cos(a)).normalized();
    pose.eyeOpen = n % 40 < 4 ? 0.6f : 1.0f;
    return pose;
}

engine::Mesh ReservedMesh() {
    engine::Mesh m;
    m.vertices.reserve(engine::kCreatureFaceMaxVertices);
    m.indices.reserve(engine::kCreatureFaceMaxIndices);
    return m;
}

void BM_FaceRebuild(benchmark::State& state) {
    engine::Mesh face = ReservedMesh();
    int n = 0;
    for (; n < 100; ++n)
        engine::BuildCreatureFace(face, kRadius, PoseOf(n));
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        engine::BuildCreatureFace(face, kRadius, PoseOf(n++));
        benchmark::DoNotOptimize(face.vertices.data());
    }
    state.counters["allocs_per_rebuild"] = benchmark::Counter(
        static_cast<double>(benchsupport::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["vertices"] = static_cast<double>(face.vertices.size());
}

void BM_PlainFaceCopy(benchmark::State& state) {
    engine::Mesh source = ReservedMesh();
    engine::BuildCreatureFace(source, kRadius, PoseOf(0));
    engine::Mesh face = ReservedMesh();
    for (auto _ : state) {
        face.vertices.assign(source.vertices.begin(), source.vertices.end());
        face.indices.assign(source.indices.begin(), source.indices.end());
        benchmark::DoNotOptimize(face.vertices.data());
    }
}

BENCHMARK(BM_FaceRebuild)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainFaceCopy)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(true);

class FaceSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        const double ours = CpuTime(runs, "BM_FaceRebuild"), plain = CpuTime(runs, "BM_PlainFaceCopy");
        std::printf("\nface rebuild %.2f us (%.0f vertices), plain copy of them %.2f us, ratio %.2f\n",
                    ours / 1000.0, CounterOf(runs, "BM_FaceRebuild", "vertices"), plain / 1000.0,
                    plain > 0 ? ours / plain : 0.0);
        benchsupport::FigureRow("face rebuild / plain copy of its vertices", ours / plain, "x", "median of 5");
        benchsupport::FigureRow("eight faces rebuilt in one frame", 8.0 * ours / 1000.0, "us", "median of 5");
        benchsupport::GoalRow("face rebuild, allocations per rebuild",
                              CounterOf(runs, "BM_FaceRebuild", "allocs_per_rebuild"), 0, "", "median of 5");
    }
};

} // namespace

int main(int argc, char** argv) {
    FaceSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
