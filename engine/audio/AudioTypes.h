#pragma once
/// Plain values shared by the mixer, its devices and the game: sound and voice ids, the groups
/// that settings mute as a whole, and the description of one playback.
#include <cstdint>
#include <string>
#include <utility>

namespace engine {

/// Output rate of the mixer and of every sound it synthesises, frames per second.
inline constexpr int kAudioSampleRate = 48000;

/// Groups a player's settings switch as a whole.
enum class AudioGroup : uint8_t { Effects = 0, Music = 1 };
inline constexpr int kAudioGroupCount = 2;

/// A sound registered with a mixer; 0 is no sound.
struct SoundId {
    uint32_t value = 0;
    bool valid() const { return value != 0; }
    bool operator==(const SoundId&) const = default;
};

/// One playback. Serials are never reused, so a voice that has ended reads as not playing and
/// every call on it is a no-op; 0 is no voice.
struct VoiceId {
    uint32_t serial = 0;
    bool valid() const { return serial != 0; }
    bool operator==(const VoiceId&) const = default;
};

/// Describes one playback; the defaults play a sound once, centred, at full volume.
struct PlayDesc {
    SoundId sound;
    AudioGroup group = AudioGroup::Effects;
    float volume = 1.0f; ///< linear gain, 0..4
    float pitch = 1.0f;  ///< playback-rate factor, 0.25..4 (2 is an octave up)
    float pan = 0.0f;    ///< -1 left .. 1 right; the centre plays at full level on both sides
    bool loop = false;
};

/// Success, or failure with a reason meant for the log.
class [[nodiscard]] AudioResult {
public:
    static AudioResult Ok() { return AudioResult(); }
    static AudioResult Fail(std::string reason) { return AudioResult(std::move(reason)); }
    explicit operator bool() const { return _ok; }
    const std::string& Reason() const { return _reason; }

private:
    AudioResult() = default;
    explicit AudioResult(std::string reason) : _ok(false), _reason(std::move(reason)) {}
    bool _ok = true;
    std::string _reason;
};

} // namespace engine
