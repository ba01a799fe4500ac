// The mixer's cost for one 10 ms block (480 stereo frames at 48 kHz) with 16 voices sounding:
// our mixer (command drain, resampling at each voice's pitch, group and pause ramps, the peak
// limiter) against a plain loop that adds the same 16 buffers into a stereo block with a gain
// each and clamps, in the same run. Reports µs per block, heap allocations per block after
// warm-up (expected 0), and our time / the plain loop's.
#include "bench/support/AllocationCounter.h"
#include "bench/support/GoalTable.h"
#include "bench/support/SummaryReporter.h"
#include "engine/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kVoices = 16;
constexpr int kBlockFrames = engine::kAudioSampleRate / 100; // 10 ms
constexpr int kSoundFrames = engine::kAudioSampleRate;       // each sound loops every second

/// Sixteen different one-second tones, as the game's effects would be.
std::vector<std::shared_ptr<const engine::SoundBuffer>> Sounds() {
    std::vector<std::shared_ptr<const engine::SoundBuffer>> sounds;
    for (int v = 0; v < kVoices; ++v) {
        auto s = std::make_shared<engine::SoundBuffer>();
        s->samples.resize(kSoundFrames);
        // Equal-tempered semitones upward from 220 Hz: v = 0 gives 220 Hz, v = 12 gives 440 Hz and
        // v = 15 about 523 Hz.
        const double hz = 220.0 * std::pow(2.0, v / 12.0);
        for (int i = 0; i < kSoundFrames; ++i)
            s->samples[static_cast<size_t>(i)] =
                0.5f *
                static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * i / engine::kAudioSampleRate));
        // Sharing it as pointer-to-const makes the buffer read-only from here, so the samples must
        // be filled in before this line.
        sounds.push_back(std::move(s));
    }
    return sounds;
}

// Call it after the timed loop, when the iteration count is final. The division is done here, so
// the counter carries no averaging flag: 0 allocations over 5000 blocks reports 0, and 5000 would
// report 1.
void Report(benchmark::State& state, unsigned long long allocationsBefore) {
    const auto allocations = benchsupport::AllocationCount() - allocationsBefore;
    state.counters["allocs_per_block"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_Mixer(benchmark::State& state) {
    const auto sounds = Sounds();
    engine::Mixer mixer;
    for (int v = 0; v < kVoices; ++v) {
        engine::PlayDesc d;
        d.sound = mixer.AddSound(sounds[static_cast<size_t>(v)]);
        d.volume = 0.5f;
        // Spreads the voices evenly from hard left to hard right: v = 0 gives -1, v = 9 gives 0.2
        // and v = 15 gives 1. The leading 2.0f keeps the division in floating point.
        d.pan = -1.0f + 2.0f * v / (kVoices - 1);
        d.pitch = v % 2 ? 1.0f : 1.5f; // half the voices resample
        d.loop = true;
        (void)mixer.Play(d);
    }
    std::vector<float> out(2 * kBlockFrames);
    // Ten untimed blocks let the queued play commands and any first-use allocations happen before
    // the count is taken.
    for (int i = 0; i < 10; ++i)
        mixer.Render(out.data(), kBlockFrames);
    // The results of Play are discarded, so this is where a missing voice shows up; with fewer
    // voices the mixer would do less work than the plain loop and the ratio would mislead.
    if (mixer.ActiveVoices() != kVoices) state.SkipWithError("voices were lost");
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        mixer.Render(out.data(), kBlockFrames);
        // Makes the compiler treat memory as read here, so a block's output is not dropped because
        // the next block overwrites it.
        benchmark::ClobberMemory();
    }
    Report(state, before);
    benchmark::DoNotOptimize(out.data());
}

// Uses the same tones, volume and pan positions as the mixer run, but steps every sound one sample
// per frame, with no resampling or ramps.
void BM_PlainLoop(benchmark::State& state) {
    const auto sounds = Sounds();
    std::vector<float> out(2 * kBlockFrames);
    std::vector<size_t> position(kVoices, 0);
    std::vector<float> left(kVoices), right(kVoices);
    for (int v = 0; v < kVoices; ++v) {
        const float pan = -1.0f + 2.0f * v / (kVoices - 1);
        // Linear balance: the side away from the pan fades while the other keeps the full 0.5. A
        // pan of 0.2 gives left 0.4 and right 0.5; a pan of -1 gives left 0.5 and right 0.
        left[static_cast<size_t>(v)] = 0.5f * (pan > 0 ? 1 - pan : 1);
        right[static_cast<size_t>(v)] = 0.5f * (pan < 0 ? 1 + pan : 1);
    }
    auto block = [&] {
        std::fill(out.begin(), out.end(), 0.0f);
        for (size_t v = 0; v < kVoices; ++v) {
            const float* s = sounds[v]->samples.data();
            size_t p = position[v];
            for (int i = 0; i < kBlockFrames; ++i) {
                out[2 * static_cast<size_t>(i)] += s[p] * left[v];
                out[2 * static_cast<size_t>(i) + 1] += s[p] * right[v];
                // Wrapping right after the increment keeps p a valid index for the next read, also
                // across blocks, since the position is stored back.
                if (++p == kSoundFrames) p = 0;
            }
            position[v] = p;
        }
        // Clamps once all voices are summed. The left gains add up to about 5.87, so tones peaking
        // at 0.5 could reach about 2.9 when their peaks coincide.
        for (float& x : out)
            x = std::clamp(x, -1.0f, 1.0f);
    };
    for (int i = 0; i < 10; ++i)
        block();
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        block();
        benchmark::ClobberMemory();
    }
    Report(state, before);
    benchmark::DoNotOptimize(out.data());
}

BENCHMARK(BM_Mixer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Finds both benchmarks by their function names, so renaming one means changing the strings here
// too.
class AudioSummary final : public benchsupport::SummaryReporter {
    void Summarize(const Runs& runs) override {
        const double ours = CpuTime(runs, "BM_Mixer"), plain = CpuTime(runs, "BM_PlainLoop");
        auto allocs = [&](const char* name) { return CounterOf(runs, name, "allocs_per_block", -1); };
        std::printf("\n%-12s %20s %18s\n", "16 voices", "µs per 10 ms block", "allocs per block");
        std::printf("%-12s %20.2f %18.2f\n", "mixer", ours, allocs("BM_Mixer"));
        std::printf("%-12s %20.2f %18.2f\n", "plain loop", plain, allocs("BM_PlainLoop"));
        // A 10 ms block lasts 10,000 µs, so a block that takes 50 µs to mix uses 0.5% of a core.
        std::printf("ratio mixer / plain loop: %.2f; the mixer uses %.3f%% of one core in real time\n",
                    plain > 0 ? ours / plain : 0.0, ours / 10000.0 * 100.0);
        benchsupport::FigureRow("audio mixer, 16 voices / plain mixing loop", ours / plain,
                                "x", "median of 5");
        benchsupport::GoalRow("audio mixer, allocations per 10 ms block", allocs("BM_Mixer"), 0, "",
                              "median of 5");
    }
};

} // namespace

// No default flags are needed, because the repetitions and aggregate reporting are set where the
// benchmarks are registered.
int main(int argc, char** argv) {
    AudioSummary reporter;
    return benchsupport::RunWithReporter(argc, argv, reporter);
}
