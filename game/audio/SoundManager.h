#pragma once
/// The game's sound: plays the synthesised cues when gameplay calls for them and the music
/// loop for the whole run, following the sound and music settings at once.
///
/// It listens to the event hub (arrivals at the goal, changes of the sound settings) and offers
/// static calls for the moments the hub does not carry with what their sound needs (a throw's
/// force, a bounce, a trampoline, a bumper, the water, the countdown, a button tap, the podium). The static calls do nothing
/// while no manager exists, so gameplay code calls them unconditionally. It speaks only to the
/// engine's audio system, which the application sets up before the scenes load.
#include "engine/audio/AudioTypes.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/audio/GameSounds.h"
#include "game/ui/widgets/SoundTapType.h"

#include <array>

namespace engine {
class Mixer;
}

namespace Pobbin::Game {

class SoundManager : public engine::Component {
public:
    /// The registered manager (the first created), or null.
    static inline SoundManager* instance = nullptr;

    /// How loud the music plays next to the effects.
    static constexpr float kMusicVolume = 0.55f;
    /// Impacts slower than this (m/s) make no bounce sound.
    static constexpr float kQuietImpactSpeed = 1.5f;
    /// A creature's bounces closer together than this (s) sound as one.
    static constexpr float kBounceInterval = 0.12f;

    // --- cues (no-ops without a manager) -------------------------------------------------------
    /// A cue heard as is: centred, `volume` and `pitch` as factors of its normal playback.
    static void Play(SoundCue cue, float volume = 1.0f, float pitch = 1.0f);
    /// A cue from a point of the level: quieter the further it is from the camera, and panned
    /// to its side of the screen.
    static void PlayAt(SoundCue cue, engine::Vector3 where, float volume = 1.0f, float pitch = 1.0f);
    /// The tap of a button.
    static void PlayTap(SoundTapType type);
    /// A creature was thrown with `force` (0..1 of the strongest throw).
    static void CreatureLaunched(int kwimboId, float force, engine::Vector3 where);
    /// A creature hit something at `impactSpeed` m/s (bumpers excepted: they pop).
    static void CreatureBounced(int kwimboId, engine::Vector3 where, float impactSpeed);
    static void TrampolineHit(bool big, engine::Vector3 where);
    static void BumperHit(engine::Vector3 where);
    static void WaterSplash(engine::Vector3 where);
    /// One step of a countdown: a number (`remaining` > 0) ticks, the intro's 0 is "Roll!".
    static void CountdownStep(int remaining, bool intro);
    static void PodiumShown();

    /// Mutes or unmutes effects and music from GameManager's flags (music on by default while
    /// no GameManager exists).
    void ApplySettings();
    /// The voice of the music loop (invalid before Start or without audio).
    engine::VoiceId musicVoice() const { return _music; }
    engine::Mixer* mixer() const { return _mixer; }

    /// Lowers the music for `seconds` under a cue that should stand out, then brings it back;
    /// nothing while effects are muted.
    void DuckMusic(float seconds);
    bool musicDucked() const { return _ducked; }

    /// Brings ducked music back in time (the hub's OnUpdate).
    void DoUpdate();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnReachGoal(int kwimboId);
    void PlayCue(SoundCue cue, float volume, float pitch, float pan);
    static size_t BounceSlot(int kwimboId);

    engine::Mixer* _mixer = nullptr;
    std::array<engine::SoundId, kSoundCueCount> _cues{};
    engine::SoundId _musicSound;
    engine::VoiceId _music;
    static constexpr int kTrackedCreatures = 16;
    std::array<float, kTrackedCreatures> _lastBounce{};
    std::array<uint8_t, kTrackedCreatures> _bounceStep{};
    bool _subscribed = false;
    bool _ducked = false;
    float _duckUntil = 0; // unscaled seconds
};

} // namespace Pobbin::Game
