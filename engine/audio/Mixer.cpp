/*
 * Turns queued playback commands into interleaved stereo. The calling side packs each request into
 * a Command, and Render pops them all into Apply, which edits voices and ramps. Render then works
 * block by block: it fills the ramps, sums the live voices into _left and _right, and applies
 * master and pause gain before Limit. A voice with serial 0 is free. Serials travel back through
 * the atomics _slotSerial and _appliedSerial, so IsPlaying answers without touching _voices.
 * Voices hold raw pointers into samples that _sounds keeps alive, so entries must not be removed
 * from it.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGroupRampSeconds = 0.03f; // mute and volume changes
constexpr float kPauseRampSeconds = 0.015f;
constexpr float kLimiterReleaseSeconds = 0.12f;
constexpr double kFixedOne = 4294967296.0; // 1 in 32.32 fixed point
} // namespace

Mixer::Mixer(MixerDesc desc) : _desc(desc) {
    _desc.sampleRate = std::max(_desc.sampleRate, 1);
    for (int g = 0; g < kAudioGroupCount; ++g)
        _groupGain[g] = {1.0f, 1.0f, RampRate(kGroupRampSeconds)};
    _pauseGain = {1.0f, 1.0f, RampRate(kPauseRampSeconds)};
    _limiter.gains.fill(1.0f);
    // Per-frame factor that shrinks the limiter's distance from unity gain to 1/e in 0.12 s; at
    // 48000 Hz it is exp(-1/5760), about 0.99983.
    _limiter.releaseCoefficient =
        std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(_desc.sampleRate)));
}

float Mixer::RampRate(float seconds) const {
    // The rate is for a full change from 0 to 1, so shorter distances finish sooner: 0.02 s at
    // 48000 Hz gives 1/960 a frame, and a fade from 0.5 ends after 480 frames. A zero or negative
    // time gives 1.0, a jump of up to full scale in one frame.
    return seconds > 0 ? 1.0f / (seconds * static_cast<float>(_desc.sampleRate)) : 1.0f;
}

// --- frame thread -------------------------------------------------------------------------------

SoundId Mixer::AddSound(std::shared_ptr<const SoundBuffer> sound) {
    if (!sound || sound->samples.empty() || sound->sampleRate <= 0) return {};
    _sounds.push_back(std::move(sound));
    return SoundId{static_cast<uint32_t>(_sounds.size())};
}

const SoundBuffer* Mixer::Sound(SoundId id) const {
    return id.valid() && id.value <= _sounds.size() ? _sounds[id.value - 1].get() : nullptr;
}

void Mixer::Queue(const Command& c) {
    if (!_commands.Push(c)) _dropped.fetch_add(1, std::memory_order_relaxed);
}

VoiceId Mixer::Play(const PlayDesc& desc) {
    const SoundBuffer* sound = Sound(desc.sound);
    if (!sound) return {};
    Command c;
    c.kind = CommandKind::Play;
    c.group = static_cast<uint8_t>(Index(desc.group));
    c.loop = desc.loop;
    c.serial = _nextSerial;
    c.data = sound->samples.data();
    c.length = static_cast<uint32_t>(sound->samples.size());
    const double pitch = std::clamp(static_cast<double>(desc.pitch), 0.25, 4.0);
    // A 44100 Hz sound at pitch 1 on a 48000 Hz mixer advances 0.91875 source frames per output
    // frame, stored times 2^32.
    c.step = static_cast<uint64_t>(pitch * sound->sampleRate / _desc.sampleRate * kFixedOne);
    c.volume = std::clamp(desc.volume, 0.0f, 4.0f);
    c.pan = std::clamp(desc.pan, -1.0f, 1.0f);
    // Pushed directly rather than through Queue because the caller must learn of a failure. The
    // serial is used up only on success, so each issued id has had its Play queued.
    if (!_commands.Push(c)) {
        _dropped.fetch_add(1, std::memory_order_relaxed);
        return {};
    }
    return VoiceId{_nextSerial++};
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
    if (!voice.valid()) return;
    Command c;
    c.kind = CommandKind::Stop;
    c.serial = voice.serial;
    c.rate = RampRate(fadeSeconds);
    Queue(c);
}

void Mixer::StopGroup(AudioGroup group, float fadeSeconds) {
    Command c;
    c.kind = CommandKind::StopGroup;
    c.group = static_cast<uint8_t>(Index(group));
    c.rate = RampRate(fadeSeconds);
    Queue(c);
}

void Mixer::SetVolume(VoiceId voice, float volume, float fadeSeconds) {
    if (!voice.valid()) return;
    Command c;
    c.kind = CommandKind::Volume;
    c.serial = voice.serial;
    c.volume = std::clamp(volume, 0.0f, 4.0f);
    c.rate = RampRate(fadeSeconds);
    Queue(c);
}

void Mixer::SetGroupVolume(AudioGroup group, float volume) {
    const int g = Index(group);
    _groupVolume[g] = std::clamp(volume, 0.0f, 4.0f);
    Command c;
    c.kind = CommandKind::GroupGain;
    c.group = static_cast<uint8_t>(g);
    // A muted group sends zero but keeps its volume in _groupVolume, which SetGroupMuted resends
    // on unmuting.
    c.volume = _groupMuted[g] ? 0.0f : _groupVolume[g];
    Queue(c);
}

void Mixer::SetGroupMuted(AudioGroup group, bool muted) {
    _groupMuted[Index(group)] = muted;
    SetGroupVolume(group, _groupVolume[Index(group)]);
}

void Mixer::SetPaused(bool paused) {
    _paused = paused;
    Command c;
    c.kind = CommandKind::Pause;
    c.volume = paused ? 0.0f : 1.0f;
    Queue(c);
}

bool Mixer::IsPlaying(VoiceId voice) const {
    if (!voice.valid() || voice.serial >= _nextSerial) return false;
    // The acquire pairs with the release in Apply: once a serial reads as applied, the slot that
    // StartVoice stored before it is visible to the relaxed loads below.
    if (voice.serial > _appliedSerial.load(std::memory_order_acquire)) return true; // still queued
    for (const auto& s : _slotSerial)
        if (s.load(std::memory_order_relaxed) == voice.serial) return true;
    return false;
}

// --- audio thread -------------------------------------------------------------------------------

void Mixer::StartVoice(const Command& c) {
    Voice* slot = nullptr;
    for (Voice& v : _voices)
        if (v.serial == 0) {
            slot = &v;
            break;
        }
    if (!slot) {
        // The oldest effect makes way; music keeps playing.
        for (Voice& v : _voices)
            if (v.group == Index(AudioGroup::Effects) && (!slot || v.serial < slot->serial)) slot = &v;
        // Music holds every voice, so the new sound is not started; Apply still marks its serial
        // as applied, and IsPlaying then reports false.
        if (!slot) return;
        _stolen.fetch_add(1, std::memory_order_relaxed);
    }
    Voice& v = *slot;
    v.serial = c.serial;
    v.data = c.data;
    v.length = c.length;
    v.position = 0;
    v.step = c.step;
    v.gain = v.target = c.volume;
    v.rate = 0;
    // Panning only turns down the far side: pan 0.5 gives left 0.5 and right 1.
    v.left = c.pan > 0 ? 1.0f - c.pan : 1.0f;
    v.right = c.pan < 0 ? 1.0f + c.pan : 1.0f;
    v.group = c.group;
    v.loop = c.loop;
    v.stopping = false;
    _slotSerial[static_cast<size_t>(slot - _voices.data())].store(c.serial, std::memory_order_relaxed);
}

void Mixer::Apply(const Command& c) {
    switch (c.kind) {
    case CommandKind::Play:
        StartVoice(c);
        _appliedSerial.store(c.serial, std::memory_order_release);
        break;
    case CommandKind::Stop:
    case CommandKind::Volume:
        for (Voice& v : _voices)
            if (v.serial == c.serial && !v.stopping) {
                v.target = c.kind == CommandKind::Stop ? 0.0f : c.volume;
                v.rate = c.rate;
                v.stopping = c.kind == CommandKind::Stop;
            }
        break;
    case CommandKind::StopGroup:
        for (Voice& v : _voices)
            if (v.serial != 0 && v.group == c.group) {
                v.target = 0.0f;
                v.rate = c.rate;
                v.stopping = true;
            }
        break;
    case CommandKind::GroupGain: {
        // With nothing of the group sounding there is no click to smooth: the level applies at
        // once, so a voice started next (music muted at start-up) is never briefly heard.
        Ramp& gain = _groupGain[c.group];
        gain.target = c.volume;
        const bool sounding = std::any_of(_voices.begin(), _voices.end(),
                                          [&](const Voice& v) { return v.serial != 0 && v.group == c.group; });
        if (!sounding) gain.value = gain.target;
        break;
    }
    case CommandKind::Pause:
        _pauseGain.target = c.volume;
        break;
    }
}

void Mixer::FillRamp(Ramp& r, float* out, int frames) {
    if (r.value == r.target) {
        std::fill(out, out + frames, r.value);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (r.value < r.target)
            r.value = std::min(r.value + r.rate, r.target);
        else
            r.value = std::max(r.value - r.rate, r.target);
        out[i] = r.value;
    }
}

// Resamples by linear interpolation. The upper 32 bits of position are the sample index and the
// lower 32 the fraction: at 2.25 the result is 0.75 of sample 2 plus 0.25 of sample 3.
void Mixer::MixVoice(Voice& v, int frames) {
    const float* groupGain = _groupRamp[v.group].data();
    const uint64_t end = static_cast<uint64_t>(v.length) << 32;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= end) {
            if (!v.loop) {
                v.serial = 0;
                return;
            }
            // Subtracting the length, not resetting to zero, keeps the fraction past the end, so
            // the loop does not drift.
            v.position -= end;
        }
        const uint32_t index = static_cast<uint32_t>(v.position >> 32);
        const float frac = static_cast<float>(v.position & 0xffffffffu) * (1.0f / 4294967296.0f);
        const float a = v.data[index];
        // After the last sample a loop blends into its first and a one-shot into silence.
        const float b = index + 1 < v.length ? v.data[index + 1] : (v.loop ? v.data[0] : 0.0f);
        if (v.gain != v.target) {
            v.gain = v.gain < v.target ? std::min(v.gain + v.rate, v.target) : std::max(v.gain - v.rate, v.target);
        }
        const float s = (a + (b - a) * frac) * v.gain * groupGain[i];
        _left[i] += s * v.left;
        _right[i] += s * v.right;
        v.position += v.step;
    }
    // A voice merely set to volume 0 keeps running and can be turned up again; only a stopped one
    // is freed here.
    if (v.stopping && v.gain <= 0.0f) v.serial = 0;
}

void Mixer::Limit(float& l, float& r) {
    // A look-ahead peak limiter. Each frame asks for the gain that keeps the loudest frame of
    // the last kLookahead at the ceiling; the frame leaving the delay line gets the average of
    // the last kLookahead such gains. Every one of them covers that frame, so the average
    // keeps it under the ceiling, and the gain changes smoothly over the look-ahead.
    Limiter& s = _limiter;
    const float ceiling = _desc.limiterCeiling;
    const uint64_t n = s.frame++;
    const float peak = std::max(std::fabs(l), std::fabs(r));
    auto at = [](int i) { return static_cast<size_t>(i % kLookahead); };
    // Earlier peaks no louder than the new one leave the window sooner, so they can never be its
    // maximum again.
    while (s.peakCount > 0 && s.peakValue[at(s.peakHead + s.peakCount - 1)] <= peak)
        --s.peakCount;
    s.peakValue[at(s.peakHead + s.peakCount)] = peak;
    s.peakFrame[at(s.peakHead + s.peakCount)] = n;
    ++s.peakCount;
    if (s.peakFrame[at(s.peakHead)] + kLookahead <= n) {
        s.peakHead = (s.peakHead + 1) % kLookahead;
        --s.peakCount;
    }
    const float loudest = s.peakValue[at(s.peakHead)];
    const float needed = loudest > ceiling ? ceiling / loudest : 1.0f;
    // The gain drops at once but recovers slowly: from 0.5 with nothing loud left, the next frame
    // at 48000 Hz gets about 0.50009.
    s.released = std::min(needed, 1.0f - (1.0f - s.released) * s.releaseCoefficient);
    const size_t slot = static_cast<size_t>(n % kLookahead);
    // Swaps the gain from 64 frames ago for the new one, so the average needs no loop. It relies
    // on gainSum starting at 64 to match gains filled with 1.
    s.gainSum += static_cast<double>(s.released) - s.gains[slot];
    s.gains[slot] = s.released;
    s.left[slot] = l;
    s.right[slot] = r;
    // The next slot to be overwritten holds frame n - 63, the oldest in the line; the first 63
    // calls return its initial silence.
    const size_t oldest = static_cast<size_t>((n + 1) % kLookahead);
    const float gain = static_cast<float>(s.gainSum / kLookahead);
    // The clamp only catches rounding in the running sum.
    l = std::clamp(s.left[oldest] * gain, -ceiling, ceiling);
    r = std::clamp(s.right[oldest] * gain, -ceiling, ceiling);
}

void Mixer::Render(float* out, int frames) {
    Command c;
    while (_commands.Pop(c))
        Apply(c);

    int active = 0;
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kBlockFrames);
        float* dst = out + 2 * done;
        done += n;
        // A fully paused mixer holds every voice where it is.
        if (_pauseGain.value == 0.0f && _pauseGain.target == 0.0f) {
            std::fill(dst, dst + 2 * n, 0.0f);
            continue;
        }
        std::fill(_left.begin(), _left.begin() + n, 0.0f);
        std::fill(_right.begin(), _right.begin() + n, 0.0f);
        // Ramps advance once per block, before the voices, so all voices of a group share one
        // curve and its speed does not depend on how many are sounding.
        for (int g = 0; g < kAudioGroupCount; ++g)
            FillRamp(_groupGain[g], _groupRamp[g].data(), n);
        FillRamp(_pauseGain, _pauseRamp.data(), n);
        for (Voice& v : _voices)
            if (v.serial != 0) MixVoice(v, n);

        const float master = _desc.masterVolume;
        for (int i = 0; i < n; ++i) {
            float l = _left[i] * master * _pauseRamp[i];
            float r = _right[i] * master * _pauseRamp[i];
            Limit(l, r);
            dst[2 * i] = l;
            dst[2 * i + 1] = r;
        }
    }
    // MixVoice clears only _voices when a voice ends, so the atomics catch up here; unchanged
    // slots are not rewritten.
    for (size_t i = 0; i < _voices.size(); ++i) {
        if (_voices[i].serial != 0) ++active;
        if (_slotSerial[i].load(std::memory_order_relaxed) != _voices[i].serial)
            _slotSerial[i].store(_voices[i].serial, std::memory_order_relaxed);
    }
    _activeVoices.store(active, std::memory_order_relaxed);
}

} // namespace engine
