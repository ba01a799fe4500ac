// The synthesiser's notes start and end at silence, sound at the pitch asked for and wrap in a
// loop; WAV files read back what was written; the null device renders game time into a sink.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

using namespace engine::synth;

/// Upward zero crossings per second of `s` (its fundamental for a clean tone).
float Frequency(const std::vector<float>& s, size_t from, size_t to) {
    int crossings = 0;
    // Starts one past `from` because the test looks back at s[i - 1].
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    // Crossings divided by the window's length in seconds. Samples 4800 to 19200 are 0.3 s at
    // 48000 per second, so 440 Hz gives about 132 crossings, and one more or less moves the result
    // by 3.3 Hz.
    return crossings * static_cast<float>(engine::kAudioSampleRate) / static_cast<float>(to - from);
}

TEST(Synth, EnvelopesRiseFromSilenceAndFallBackToExactlyZero) {
    for (const Envelope e : {Envelope{}, Envelope{0.0f, 0.0f, 1.0f, 0.0f}, Envelope{0.4f, 1.0f, 0.8f, 0.6f},
                             Envelope{0.003f, 0.05f, 0.0f, 0.1f}}) {
        // With 0.01 s held, the note is let go long before a 0.4 s attack is done, so the release
        // has to set out from the level reached so far. Starting it from the sustain level would
        // show up as a step below.
        for (float held : {0.0f, 0.01f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "attack " << e.attack << " held " << held);
            // An envelope without an attack may sound from its very first sample.
            if (e.attack > 0) {
                EXPECT_EQ(e.At(0.0f, held), 0.0f);
            }
            EXPECT_EQ(e.At(held + e.release, held), 0.0f);
            EXPECT_EQ(e.At(held + e.release + 1.0f, held), 0.0f);
            // Smooth: no step between neighbouring samples near the size of a click.
            float last = e.At(0.0f, held), worst = 0;
            // Runs 0.01 s past the release so that the final step down to zero is measured too.
            for (float t = 1.0f / 48000; t < held + e.release + 0.01f; t += 1.0f / 48000) {
                const float v = e.At(t, held);
                EXPECT_GE(v, 0.0f);
                EXPECT_LE(v, 1.0f);
                worst = std::max(worst, std::fabs(v - last));
                last = v;
            }
            // A zero attack or release may jump within one sample, so the bound is skipped there.
            // The shortest attack left, 0.003 s, spans 144 samples; an even rise would move about
            // 0.007 per sample, well under 0.03.
            if (e.attack > 0 && e.release > 0) {
                EXPECT_LT(worst, 0.03f);
            }
        }
    }
}

TEST(Synth, ATonePlaysItsPitchAndGlidesToItsTarget) {
    SoundBuilder b(1.0f);
    Tone a;
    a.hz = NoteHz(69); // A4
    a.held = 0.4f;
    a.envelope = {0.01f, 0.1f, 1.0f, 0.05f};
    b.Add(a);
    Tone glide;
    glide.start = 0.5f;
    glide.hz = 200.0f;
    glide.hzEnd = 800.0f;
    glide.glideSeconds = 0.1f;
    glide.held = 0.4f;
    glide.envelope = a.envelope;
    b.Add(glide);
    const auto& s = b.samples();
    EXPECT_NEAR(NoteHz(60), 261.63f, 0.01f);
    EXPECT_NEAR(Frequency(s, 4800, 19200), 440.0f, 5.0f);
    // The glide starts at 0.5 s, arrives at 0.6 s and is held until 0.9 s, so the window from 0.65
    // s to 0.9 s contains the target pitch alone. One crossing in 0.25 s is worth 4 Hz, so the
    // tolerance allows two.
    EXPECT_NEAR(Frequency(s, 31200, 43200), 800.0f, 8.0f) << "after the glide";
    const auto sound = b.Build();
    // The last release ends at 0.95 s, inside the one-second buffer.
    EXPECT_EQ(sound->samples.back(), 0.0f);
    EXPECT_EQ(sound->samples.front(), 0.0f);
}

TEST(Synth, ALoopWrapsWhatRunsPastItsEndToItsStart) {
    SoundBuilder loop(0.5f, true);
    Tone late;
    // Held from 0.45 s to 0.55 s and released until 0.6 s, so the last 0.1 s lies beyond the 0.5 s
    // buffer.
    late.start = 0.45f;
    late.held = 0.1f;
    late.envelope = {0.005f, 0.1f, 1.0f, 0.05f};
    loop.Add(late);
    EXPECT_GT(std::fabs(loop.samples()[2400]), 0.0f) << "0.55 s wraps to 0.05 s";
    SoundBuilder once(0.5f, false);
    once.Add(late);
    // Without looping the tail is dropped, and 0.05 s lies before the tone's start.
    EXPECT_EQ(once.samples()[2400], 0.0f);
    // The same noise seed gives the same sound every run.
    Noise n;
    SoundBuilder x(0.2f, false, 7), y(0.2f, false, 7);
    x.Add(n);
    y.Add(n);
    EXPECT_EQ(x.samples(), y.samples());
    // Two silent buffers would compare equal as well, so the noise must be heard.
    EXPECT_GT(x.Peak(), 0.0f);
}

TEST(Wav, WhatIsWrittenReadsBackAndABadPathSaysWhy) {
    // The process id keeps test runs at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("kwimbo-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "t.wav").string();
    std::vector<float> frames;
    // Interleaved stereo: a sine on the left, alternating overload on the right, 6000 floats for
    // 3000 frames.
    for (int i = 0; i < 3000; ++i) {
        frames.push_back(std::sin(i * 0.01f));
        frames.push_back(i % 2 ? 1.5f : -1.5f); // clamped to full scale
    }
    {
        engine::WavWriter w;
        ASSERT_TRUE(w.Open(path, 48000));
        w.Write(frames.data(), 1000);
        // The count is in frames but the pointer moves in floats: 1000 frames written is an offset
        // of 2000.
        w.Write(frames.data() + 2000, 2000);
        ASSERT_TRUE(w.Close());
    }
    const engine::WavData read = engine::ReadWav(path);
    ASSERT_TRUE(read.error.empty()) << read.error;
    EXPECT_EQ(read.sampleRate, 48000);
    EXPECT_EQ(read.channels, 2);
    // Must stop the test on a mismatch, because the loop below indexes `frames` by the size of
    // what was read.
    ASSERT_EQ(read.frames(), 3000u);
    for (size_t i = 0; i < read.samples.size(); ++i)
        ASSERT_NEAR(read.samples[i], std::clamp(frames[i], -1.0f, 1.0f), 1.0f / 32000) << i;

    engine::WavWriter bad;
    // The "missing" directory is never created, so opening fails and the reason has to name the
    // path.
    const auto r = bad.Open((dir / "missing" / "t.wav").string(), 48000);
    EXPECT_FALSE(r);
    EXPECT_NE(r.Reason().find("missing"), std::string::npos) << r.Reason();
    EXPECT_FALSE(engine::ReadWav((dir / "none.wav").string()).error.empty());
    std::filesystem::remove_all(dir);
}

/// Counts what reaches it.
class CountingSink final : public engine::AudioSink {
public:
    void Write(const float* frames, int count) override {
        // The parameter hides the field of the same name, hence this->. `count` is in stereo
        // frames, so twice as many floats are scanned.
        this->frames += count;
        for (int i = 0; i < 2 * count; ++i)
            peak = std::max(peak, std::fabs(frames[i]));
    }
    long long frames = 0;
    float peak = 0;
};

TEST(NullAudioDevice, RendersExactlyTheTimeThatPassed) {
    engine::Mixer mixer;
    CountingSink sink;
    engine::NullAudioDevice device(mixer, &sink);
    engine::PlayDesc d;
    auto s = std::make_shared<engine::SoundBuffer>();
    s->samples.assign(48000, 0.5f);
    d.sound = mixer.AddSound(s);
    (void)mixer.Play(d);
    for (int i = 0; i < 600; ++i)
        device.Advance(1.0 / 60.0); // 800 frames each
    EXPECT_EQ(device.framesRendered(), 480000);
    EXPECT_EQ(sink.frames, 480000);
    EXPECT_NEAR(sink.peak, 0.4f, 1e-4);
    // Fractions of a frame are carried, never lost.
    for (int i = 0; i < 1000; ++i)
        device.Advance(1.0 / 144.0);
    // A step of 1/144 s is 333.33 frames. Dropping the third of a frame at each step would lose
    // about 333 frames over the 1000 steps, far outside the tolerance of 1.
    EXPECT_NEAR(static_cast<double>(device.framesRendered()), 480000 + 1000 * 48000.0 / 144.0, 1.0);
}

} // namespace
