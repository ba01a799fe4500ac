#pragma once
/// The mixer: a fixed pool of voices playing registered sounds into a stereo float stream, with
/// a volume and a mute per group, a pause, and a peak limiter so that many loud sounds at once
/// never clip.
///
/// Two threads meet here. The frame thread (the one that registers sounds and calls Play, Stop
/// and the group setters) only queues commands; the audio thread (the device's callback, or
/// the frame thread itself for the null device) drains them at the start of each Render.
/// Neither side locks, waits or allocates once the sounds are registered. Every level change
/// (stop, mute, volume, pause) ramps over a few milliseconds, so none of them clicks.
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SpscQueue.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace engine {

struct MixerDesc {
    int sampleRate = kAudioSampleRate;
    float masterVolume = 0.8f; ///< headroom below the limiter for a few sounds at once
    float limiterCeiling = 0.98f; ///< highest sample magnitude the mixer ever writes
};

class Mixer {
public:
    static constexpr int kMaxVoices = 32;
    /// Render works through its output in blocks of at most this many frames.
    static constexpr int kBlockFrames = 256;
    /// Default fade of Stop, seconds: short enough to feel immediate, long enough not to click.
    static constexpr float kStopFadeSeconds = 0.02f;
    /// Default ramp of SetVolume, seconds.
    static constexpr float kVolumeFadeSeconds = 0.01f;

    explicit Mixer(MixerDesc desc = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return _desc.sampleRate; }

    // --- frame thread -------------------------------------------------------------------------
    /// Registers a sound for the mixer's lifetime (its samples are shared, never copied); a
    /// sound of another rate plays at its own speed. Registration allocates: do it at start-up.
    SoundId AddSound(std::shared_ptr<const SoundBuffer> sound);
    /// The registered sound, or null.
    const SoundBuffer* Sound(SoundId id) const;

    /// Starts a voice; an invalid id when the sound is unknown or the command queue is full.
    /// When all voices are busy the oldest effect gives way (music is never taken).
    VoiceId Play(const PlayDesc& desc);
    /// Fades the voice out over `fadeSeconds` and frees it; no-op for an ended voice.
    void Stop(VoiceId voice, float fadeSeconds = kStopFadeSeconds);
    /// Stops every voice of the group.
    void StopGroup(AudioGroup group, float fadeSeconds = kStopFadeSeconds);
    /// Changes a playing voice's volume, ramped over `fadeSeconds`.
    void SetVolume(VoiceId voice, float volume, float fadeSeconds = kVolumeFadeSeconds);
    /// Group levels ramp while the group sounds, and apply at once while it is silent.
    void SetGroupVolume(AudioGroup group, float volume);
    void SetGroupMuted(AudioGroup group, bool muted);
    /// A paused mixer fades to silence and holds every voice where it is until resumed.
    void SetPaused(bool paused);

    float groupVolume(AudioGroup group) const { return _groupVolume[Index(group)]; }
    bool groupMuted(AudioGroup group) const { return _groupMuted[Index(group)]; }
    bool paused() const { return _paused; }

    /// True from Play until the voice has ended (also while its command is still queued).
    bool IsPlaying(VoiceId voice) const;
    /// Voices sounding at the last Render.
    int ActiveVoices() const { return _activeVoices.load(std::memory_order_relaxed); }
    /// Plays or changes lost to a full command queue, and voices taken for newer ones.
    uint32_t droppedCommands() const { return _dropped.load(std::memory_order_relaxed); }
    uint32_t stolenVoices() const { return _stolen.load(std::memory_order_relaxed); }

    // --- audio thread --------------------------------------------------------------------------
    /// Mixes `frames` stereo frames into `out` (interleaved left, right), overwriting it.
    void Render(float* out, int frames);

private:
    enum class CommandKind : uint8_t { Play, Stop, StopGroup, Volume, GroupGain, Pause };
    struct Command {
        CommandKind kind = CommandKind::Play;
        uint8_t group = 0;
        bool loop = false;
        uint32_t serial = 0;
        const float* data = nullptr;
        uint32_t length = 0;
        uint64_t step = 0; // source frames per output frame, 32.32 fixed point
        float volume = 0;
        float pan = 0;
        float rate = 0; // largest gain change per output frame
    };
    struct Voice {
        uint32_t serial = 0; // 0: free
        const float* data = nullptr;
        uint32_t length = 0;
        uint64_t position = 0; // 32.32 fixed point
        uint64_t step = 0;
        float gain = 0, target = 0, rate = 0;
        float left = 0, right = 0;
        uint8_t group = 0;
        bool loop = false;
        bool stopping = false;
    };
    /// A level that moves towards its target by at most `rate` a frame.
    struct Ramp {
        float value = 0, target = 0, rate = 0;
    };

    static int Index(AudioGroup g) { return static_cast<int>(g); }
    float RampRate(float seconds) const;
    void Queue(const Command& c);
    void Apply(const Command& c);
    void StartVoice(const Command& c);
    void MixVoice(Voice& v, int frames);
    /// Fills `out[0..frames)` with the ramp's per-frame values and advances it.
    static void FillRamp(Ramp& r, float* out, int frames);

    MixerDesc _desc;
    // frame thread
    std::vector<std::shared_ptr<const SoundBuffer>> _sounds;
    std::array<float, kAudioGroupCount> _groupVolume{1.0f, 1.0f};
    std::array<bool, kAudioGroupCount> _groupMuted{false, false};
    bool _paused = false;
    uint32_t _nextSerial = 1;

    // audio thread
    SpscQueue<Command, 512> _commands;
    std::array<Voice, kMaxVoices> _voices{};
    std::array<Ramp, kAudioGroupCount> _groupGain{};
    Ramp _pauseGain;
    /// The limiter looks this many frames ahead (1.3 ms), so it turns the gain down smoothly
    /// before a peak instead of flattening the peak itself.
    static constexpr int kLookahead = 64;
    struct Limiter {
        std::array<float, kLookahead> left{}, right{}; // the delay line
        std::array<float, kLookahead> gains{};         // the last gains, averaged
        std::array<float, kLookahead> peakValue{};     // running maximum: a falling queue
        std::array<uint64_t, kLookahead> peakFrame{};
        int peakHead = 0, peakCount = 0;
        double gainSum = kLookahead;
        float released = 1.0f;
        float releaseCoefficient = 0;
        uint64_t frame = 0;
    };
    /// Limits one frame and returns, through `l` and `r`, the frame from kLookahead - 1 ago.
    void Limit(float& l, float& r);
    Limiter _limiter;
    std::array<float, kBlockFrames> _left{}, _right{}, _pauseRamp{};
    std::array<std::array<float, kBlockFrames>, kAudioGroupCount> _groupRamp{};

    // written by the audio thread, read by the frame thread
    std::array<std::atomic<uint32_t>, kMaxVoices> _slotSerial{};
    std::atomic<uint32_t> _appliedSerial{0}; // highest serial whose Play has been applied
    std::atomic<int> _activeVoices{0};
    std::atomic<uint32_t> _dropped{0}, _stolen{0};
};

} // namespace engine
