#pragma once
/// Where the mixer's stream goes. A real-time device pulls it from its own thread; the null
/// device renders it on the frame thread as game time passes, into an optional sink (a WAV
/// file), so headless runs and tests hear exactly what a player would.
#include <memory>
#include <string>

namespace engine {

class Mixer;

/// Receives rendered stereo frames (interleaved left, right).
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(const float* frames, int count) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// True when the device's own thread pulls the stream in real time.
    virtual bool realTime() const = 0;
    /// Called once a frame with the real seconds that passed; the null device renders them.
    virtual void Advance(double seconds) {}
    /// A short human-readable name for the log.
    virtual std::string name() const = 0;
};

/// Renders on the caller's thread, `seconds` at a time, and hands the frames to `sink`.
class NullAudioDevice final : public AudioDevice {
public:
    /// `mixer` and `sink` (may be null) must outlive the device.
    explicit NullAudioDevice(Mixer& mixer, AudioSink* sink = nullptr);
    bool realTime() const override { return false; }
    void Advance(double seconds) override;
    std::string name() const override { return "null"; }
    void SetSink(AudioSink* sink) { _sink = sink; }
    /// Frames rendered so far.
    long long framesRendered() const { return _rendered; }

private:
    static constexpr int kChunkFrames = 1024;
    Mixer& _mixer;
    AudioSink* _sink;
    double _owed = 0; // frames due but not yet rendered (the fraction of one)
    long long _rendered = 0;
    float _chunk[2 * kChunkFrames];
};

/// Opens the computer's sound output through SDL, pulling from `mixer` on SDL's audio thread;
/// null with `error` set when there is none.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(Mixer& mixer, std::string& error);

} // namespace engine
