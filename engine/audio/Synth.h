#pragma once
/// A small offline synthesiser: notes made of a few sine partials with a pitch glide, vibrato
/// and a smooth envelope, filtered noise bursts, an echo, all summed into one mono buffer that
/// becomes a SoundBuffer. Deterministic: the noise has its own seeded generator, so a sound is
/// the same on every run and draws nothing from the game's random source.
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundBuffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::synth {

/// Frequency of a MIDI note number (69 is A4, 440 Hz; 60 is middle C).
float NoteHz(float midiNote);

/// Attack, decay to the sustain level while held, then release to exactly zero (seconds).
/// Attack and release are smooth curves, so a note never starts or ends with a click.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.6f; ///< level while held, 0..1
    float release = 0.15f;

    /// Level at `t` seconds after the start of a note held for `held` seconds.
    float At(float t, float held) const;
};

/// One sine component of a note: a multiple of its frequency, a gain and an extra fade.
struct Partial {
    float ratio = 1.0f;
    float gain = 0.0f;
    float decay = 0.0f; ///< per second, on top of the envelope (bells lose their overtones first)
};

struct Tone {
    float start = 0.0f; ///< seconds into the sound
    float held = 0.2f;  ///< seconds before the release begins
    float hz = 440.0f;
    float hzEnd = 0.0f;        ///< glide target (exponential); 0 keeps the pitch
    float glideSeconds = 0.0f; ///< 0: the glide lasts the whole note
    float amplitude = 0.5f;
    Envelope envelope;
    float vibratoHz = 0.0f;
    float vibratoSemitones = 0.0f;
    float vibratoFade = 0.0f; ///< per second: a vibrato that settles (a boing's wobble)
    std::array<Partial, 4> partials{{{1.0f, 1.0f, 0.0f}, {}, {}, {}}};
};

enum class NoiseFilter : uint8_t { LowPass, BandPass, HighPass };

struct Noise {
    float start = 0.0f;
    float held = 0.2f;
    float amplitude = 0.5f;
    Envelope envelope;
    NoiseFilter filter = NoiseFilter::BandPass;
    float hz = 1000.0f;   ///< filter frequency
    float hzEnd = 0.0f;   ///< sweep target (exponential); 0 keeps it
    float resonance = 1.0f; ///< filter Q, 0.5 (broad) .. 8 (a whistle)
};

/// Collects notes and noises into a buffer `seconds` long. A looping builder wraps whatever
/// runs past the end round to the beginning, so the loop has no seam.
class SoundBuilder {
public:
    explicit SoundBuilder(float seconds, bool loop = false, uint32_t noiseSeed = 1,
                          int sampleRate = kAudioSampleRate);

    SoundBuilder& Add(const Tone& tone);
    SoundBuilder& Add(const Noise& noise);
    /// Repeats of the whole buffer so far, `delaySeconds` apart, each `feedback` times the last,
    /// mixed in at `mix`.
    SoundBuilder& Echo(float delaySeconds, float feedback, float mix);
    /// Scales so that the loudest sample is `peak` (nothing for a silent buffer).
    SoundBuilder& Normalize(float peak);

    float Peak() const;
    int sampleRate() const { return _rate; }
    const std::vector<float>& samples() const { return _samples; }
    /// The finished sound; a one-shot one fades over its last milliseconds to exactly zero.
    std::shared_ptr<const SoundBuffer> Build() const;

private:
    void Accumulate(long index, float value);
    float NextNoise();

    int _rate;
    bool _loop;
    uint32_t _noise;
    std::vector<float> _samples;
};

} // namespace engine::synth
