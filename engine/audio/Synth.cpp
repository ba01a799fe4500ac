/*
 * Builds a sound by summing into one mono float buffer. Each Add turns a tone or a noise burst
 * into samples from its start time on and hands them to Accumulate, which decides whether an index
 * outside the buffer wraps or is dropped. Echo and Normalize rework what the buffer holds at that
 * moment, so the order of calls matters: a note added after Echo gets no repeats, and one added
 * after Normalize can push the peak past the target. Build works on a copy, so the builder's own
 * samples stay unfaded.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

float Smooth(float x) { // 0..1 -> 0..1 with flat ends
    // A squared sine has zero slope at both ends: 0.25 gives 0.146, 0.5 gives 0.5. The clamp holds
    // inputs outside 0..1 at the end values.
    const float s = std::sin(0.5f * std::numbers::pi_v<float> * std::clamp(x, 0.0f, 1.0f));
    return s * s;
}

/// sin(2 pi x) from a table, linearly interpolated (error below 1e-6).
float Sine(float x) {
    constexpr int kSize = 4096;
    // Filled once, on the first call. The extra last entry lets the interpolation read i + 1 from
    // the last cell.
    static const std::array<float, kSize + 1> table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i)
            t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSize));
        return t;
    }();
    if (x < 0.0f || x >= 1.0f) x -= std::floor(x);
    const float at = x * kSize;
    // A tiny negative x can round to exactly 1 after the wrap. Holding i at 4095 then makes f 1
    // and reads the last entry, not one past it.
    const int i = std::min(static_cast<int>(at), kSize - 1);
    const float f = at - static_cast<float>(i);
    return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

/// Frequency `t` seconds into an exponential glide from `from` to `to` over `seconds`.
float Glide(float from, float to, float seconds, float t) {
    // The power below needs a positive ratio, so a target of 0 means the pitch stays put.
    if (to <= 0 || seconds <= 0 || to == from) return from;
    const float x = std::clamp(t / seconds, 0.0f, 1.0f);
    // Equal times give equal ratios, not equal steps in Hz: 200 to 800 is at 400 halfway.
    return from * std::pow(to / from, x);
}
} // namespace

float NoteHz(float midiNote) {
    // Twelve semitones double the frequency: 81 gives 880 and 57 gives 220.
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

float Envelope::At(float t, float held) const {
    // The curve as if the note were never let go. The release starts from its value at `held`, so
    // a note let go during the attack fades from the level it had reached.
    auto level = [this](float u) {
        if (u < 0) return 0.0f;
        if (attack > 0 && u < attack) return Smooth(u / attack);
        const float after = u - std::max(attack, 0.0f);
        // After `decay` seconds e^-4, about 2%, of the drop is left: with a sustain of 0.6 the
        // level is then about 0.607.
        return decay > 0 ? sustain + (1.0f - sustain) * std::exp(-4.0f * after / decay) : sustain;
    };
    if (t < held) return level(t);
    if (release <= 0) return 0.0f;
    const float x = (t - held) / release;
    if (x >= 1.0f) return 0.0f;
    // Both factors are 1 at x = 0, so the level doesn't jump. The exponential alone would still be
    // at about 5% when the release ends; the Smooth factor takes it to zero.
    return level(held) * std::exp(-3.0f * x) * (1.0f - Smooth(x));
}

// A xorshift state of 0 stays 0 for good, so seed 0 becomes 1. The buffer length is computed from
// _rate, which must therefore stay declared before _samples.
SoundBuilder::SoundBuilder(float seconds, bool loop, uint32_t noiseSeed, int sampleRate)
    : _rate(std::max(sampleRate, 1)), _loop(loop), _noise(noiseSeed ? noiseSeed : 1),
      _samples(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(_rate)), 0.0f) {}

void SoundBuilder::Accumulate(long index, float value) {
    const long n = static_cast<long>(_samples.size());
    if (n == 0) return;
    if (_loop) {
        // The remainder keeps the sign of a negative index, hence the second step: -3 in a buffer
        // of 10 becomes 7.
        if (index >= n || index < 0) index = ((index % n) + n) % n;
    } else if (index < 0 || index >= n) {
        return;
    }
    _samples[static_cast<size_t>(index)] += value;
}

// Each call advances the builder's one generator, so a second noise burst carries on where the
// first stopped, and swapping the two changes their samples.
float SoundBuilder::NextNoise() { // xorshift32, -1..1
    _noise ^= _noise << 13;
    _noise ^= _noise >> 17;
    _noise ^= _noise << 5;
    return static_cast<float>(_noise) * (2.0f / 4294967295.0f) - 1.0f;
}

SoundBuilder& SoundBuilder::Add(const Tone& tone) {
    const float rate = static_cast<float>(_rate);
    const float length = tone.held + tone.envelope.release;
    const long first = std::lround(tone.start * rate);
    const long count = static_cast<long>(length * rate);
    const float glideSeconds = tone.glideSeconds > 0 ? tone.glideSeconds : length;
    std::array<float, 4> phase{}, fade{}, fadeStep{};
    for (size_t k = 0; k < fade.size(); ++k) {
        fade[k] = tone.partials[k].gain;
        // Multiplying by this once per sample follows exp(-decay * t) without an exp call in the
        // loop.
        fadeStep[k] = std::exp(-tone.partials[k].decay / rate);
    }
    // Levels are exact every few samples and straight lines between: smooth, and far cheaper
    // than evaluating the curves at every sample.
    constexpr long kStride = 8;
    float envFrom = 0, envTo = 0, hzFrom = 0, hzTo = 0;
    for (long i = 0; i < count; ++i) {
        const long within = i % kStride;
        if (within == 0) {
            auto hzAt = [&](float t) {
                float hz = Glide(tone.hz, tone.hzEnd, glideSeconds, t);
                if (tone.vibratoSemitones != 0) {
                    const float depth = tone.vibratoSemitones * std::exp(-tone.vibratoFade * t);
                    hz *= std::pow(2.0f, depth * Sine(tone.vibratoHz * t) / 12.0f);
                }
                return hz;
            };
            const float t0 = static_cast<float>(i) / rate;
            // The end of this stretch is the start of the next, so the straight lines join without
            // a step.
            const float t1 = static_cast<float>(i + kStride) / rate;
            envFrom = tone.envelope.At(t0, tone.held);
            envTo = tone.envelope.At(t1, tone.held);
            hzFrom = hzAt(t0);
            hzTo = hzAt(t1);
        }
        const float x = static_cast<float>(within) / kStride;
        const float hz = hzFrom + (hzTo - hzFrom) * x;
        const float env = envFrom + (envTo - envFrom) * x;
        const float cycles = hz / rate; // of the fundamental, per sample
        float v = 0;
        for (size_t k = 0; k < phase.size(); ++k) {
            if (fade[k] == 0) continue;
            const float f = cycles * tone.partials[k].ratio;
            // Skipping also leaves the phase and fade as they are, so a partial that glides back
            // below the limit resumes from there.
            if (f >= 0.5f) continue; // above the Nyquist frequency
            phase[k] += f;
            // The step is under 0.5, so one subtraction is enough to bring the phase back below 1.
            if (phase[k] >= 1.0f) phase[k] -= 1.0f;
            v += fade[k] * Sine(phase[k]);
            fade[k] *= fadeStep[k];
        }
        Accumulate(first + i, v * tone.amplitude * env);
    }
    return *this;
}

SoundBuilder& SoundBuilder::Add(const Noise& noise) {
    const float rate = static_cast<float>(_rate);
    const float length = noise.held + noise.envelope.release;
    const long first = std::lround(noise.start * rate);
    const long count = static_cast<long>(length * rate);
    // Damping is the inverse of the resonance: 0.5 gives 2, 8 gives 0.125.
    const float q = 1.0f / std::clamp(noise.resonance, 0.5f, 8.0f);
    float low = 0, band = 0, f = 0, env = 0;
    for (long i = 0; i < count; ++i) {
        if (i % 8 == 0) { // the sweep and the envelope move slowly: refresh them every 8 samples
            const float t = static_cast<float>(i) / rate;
            // The state-variable filter stays stable below a sixth of the rate.
            const float hz = std::min(Glide(noise.hz, noise.hzEnd, length, t), rate / 6.0f);
            // With hz capped at a sixth of the rate, f is at most 2 * sin(pi / 6) = 1.
            f = 2.0f * std::sin(std::numbers::pi_v<float> * hz / rate);
            env = noise.envelope.At(t, noise.held);
        }
        const float in = NextNoise();
        // The order matters: low takes the previous band, high takes the new low, and band takes
        // the new high.
        low += f * band;
        const float high = in - low - q * band;
        band += f * high;
        const float out = noise.filter == NoiseFilter::LowPass ? low
                          : noise.filter == NoiseFilter::HighPass ? high
                                                                   : band;
        Accumulate(first + i, out * noise.amplitude * env);
    }
    return *this;
}

SoundBuilder& SoundBuilder::Echo(float delaySeconds, float feedback, float mix) {
    const long n = static_cast<long>(_samples.size());
    const long d = std::lround(delaySeconds * static_cast<float>(_rate));
    if (d <= 0 || d >= n || n == 0) return *this;
    std::vector<float> wet(_samples.size(), 0.0f);
    // A loop's echoes continue round into its start: two passes let the tail wrap.
    const int passes = _loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (long i = 0; i < n; ++i) {
            const long j = i - d;
            if (j < 0 && !_loop) continue;
            const size_t from = static_cast<size_t>((j % n + n) % n);
            // Feeding on wet makes the repeats: with feedback 0.5 a click of 1 returns as 1, 0.5
            // and 0.25 at d, 2d and 3d. It assigns rather than adds, so a loop's second pass
            // replaces the first and only picks up its tail.
            wet[static_cast<size_t>(i)] = _samples[from] + feedback * wet[from];
        }
    for (long i = 0; i < n; ++i)
        _samples[static_cast<size_t>(i)] += mix * wet[static_cast<size_t>(i)];
    return *this;
}

float SoundBuilder::Peak() const {
    float peak = 0;
    for (float s : _samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

SoundBuilder& SoundBuilder::Normalize(float peak) {
    const float current = Peak();
    if (current <= 0) return *this;
    const float g = peak / current;
    for (float& s : _samples)
        s *= g;
    return *this;
}

std::shared_ptr<const SoundBuffer> SoundBuilder::Build() const {
    auto sound = std::make_shared<SoundBuffer>();
    sound->sampleRate = _rate;
    sound->samples = _samples;
    // A loop is left alone, since a fade would put a dip at the join.
    if (!_loop) {
        const size_t fade = std::min(sound->samples.size(), static_cast<size_t>(_rate / 200)); // 5 ms
        // Counts back from the end, so the last sample is scaled by Smooth(0), which is 0.
        for (size_t i = 0; i < fade; ++i)
            sound->samples[sound->samples.size() - 1 - i] *=
                Smooth(static_cast<float>(i) / static_cast<float>(std::max<size_t>(fade, 1)));
    }
    return sound;
}

} // namespace engine::synth
