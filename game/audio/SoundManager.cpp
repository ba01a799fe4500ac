#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/EventsManager.h"
#include "game/core/GameManager.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game {

namespace {

/// How a cue is played by default: its loudness against the others and its pitch.
struct CueMix {
    float volume;
    float pitch;
};
constexpr std::array<CueMix, kSoundCueCount> kCueMix{{
    {0.8f, 1.0f},  // Launch
    {0.55f, 1.0f}, // Bounce
    {0.7f, 1.0f},  // Boing
    {0.7f, 1.0f},  // BumperPop
    {0.7f, 1.0f},  // Splash
    {0.9f, 1.0f},  // GoalJingle
    {0.45f, 1.0f}, // GoalChime
    {0.7f, 1.0f},  // CountdownTick
    {0.85f, 1.0f}, // Roll
    {0.6f, 1.0f},  // TapForward
    {0.6f, 1.0f},  // TapBack
    {0.9f, 1.0f},  // Fanfare
}};

/// Opponents sound a little further off than the player's creature.
constexpr float kOpponentVolume = 0.5f;
/// The music's level while a jingle or the fanfare plays over it.
constexpr float kDuckedMusic = 0.35f;
/// Within this distance of the camera (m) a sound plays at full level; it halves at twice.
constexpr float kNearDistance = 14.0f;
/// Successive bounces of one creature step through these pitches (a major pentatonic), so a
/// run of bounces sounds like a tune rather than one repeated knock.
constexpr std::array<float, 5> kBouncePitches{1.0f, 1.125f, 1.25f, 1.5f, 1.6667f};

} // namespace

size_t SoundManager::BounceSlot(int kwimboId) {
    return static_cast<size_t>(std::clamp(kwimboId, 0, kTrackedCreatures - 1));
}

// --- lifecycle ----------------------------------------------------------------------------------

void SoundManager::Awake() {
    if (!instance) instance = this;
    world().DontDestroyOnLoad(gameObject());
    engine::AudioSystem* audio = world().GetSystem<engine::AudioSystem>();
    if (!audio) {
        engine::Log::Warning("No audio system in this world: the game stays silent");
    } else {
        _mixer = &audio->mixer();
        const GameSoundLibrary& library = GameSoundLibrary::Get();
        for (int i = 0; i < kSoundCueCount; ++i)
            _cues[static_cast<size_t>(i)] = _mixer->AddSound(library.cues[static_cast<size_t>(i)]);
        _musicSound = _mixer->AddSound(library.music);
        _mixer->SetGroupVolume(engine::AudioGroup::Music, kMusicVolume);
    }
    EventsManager::OnChangeSound.Subscribe(this, &SoundManager::ApplySettings);
    EventsManager::OnPlayerReachGoal.Subscribe(this, &SoundManager::OnReachGoal);
    EventsManager::OnUpdate.Subscribe(this, &SoundManager::DoUpdate);
    _subscribed = true;
    _lastBounce.fill(-1.0f);
    ApplySettings();
}

void SoundManager::Start() {
    ApplySettings(); // GameManager may have been created after this manager
    if (_mixer && !_music.valid()) {
        engine::PlayDesc music;
        music.sound = _musicSound;
        music.group = engine::AudioGroup::Music;
        music.loop = true;
        _music = _mixer->Play(music);
    }
}

void SoundManager::OnDestroy() {
    if (_subscribed) {
        EventsManager::OnChangeSound.Unsubscribe(this, &SoundManager::ApplySettings);
        EventsManager::OnPlayerReachGoal.Unsubscribe(this, &SoundManager::OnReachGoal);
        EventsManager::OnUpdate.Unsubscribe(this, &SoundManager::DoUpdate);
    }
    _subscribed = false;
    if (_mixer) _mixer->StopGroup(engine::AudioGroup::Music);
    if (instance == this) instance = nullptr;
}

void SoundManager::ApplySettings() {
    if (!_mixer) return;
    const GameManager* gm = GameManager::instance;
    _mixer->SetGroupMuted(engine::AudioGroup::Effects, gm && !gm->isSoundOn);
    _mixer->SetGroupMuted(engine::AudioGroup::Music, gm && !gm->isMusicOn);
}

// --- playing ------------------------------------------------------------------------------------

void SoundManager::PlayCue(SoundCue cue, float volume, float pitch, float pan) {
    if (!_mixer) return;
    const CueMix& mix = kCueMix[static_cast<size_t>(cue)];
    engine::PlayDesc d;
    d.sound = _cues[static_cast<size_t>(cue)];
    d.volume = mix.volume * volume;
    d.pitch = mix.pitch * pitch;
    d.pan = pan;
    (void)_mixer->Play(d);
}

void SoundManager::Play(SoundCue cue, float volume, float pitch) {
    if (instance) instance->PlayCue(cue, volume, pitch, 0.0f);
}

void SoundManager::PlayAt(SoundCue cue, engine::Vector3 where, float volume, float pitch) {
    if (!instance) return;
    float pan = 0.0f;
    if (const engine::Camera* camera = engine::Camera::main()) {
        const engine::Transform& eye = camera->transform();
        const float d = engine::Vector3::Distance(where, eye.position());
        volume *= kNearDistance / std::max(d, kNearDistance);
        const engine::Vector3 to = where - eye.position();
        if (d > 0.001f) pan = std::clamp(engine::Vector3::Dot(to / d, eye.right()), -1.0f, 1.0f) * 0.6f;
    }
    instance->PlayCue(cue, volume, pitch, pan);
}

void SoundManager::PlayTap(SoundTapType type) {
    Play(type == SoundTapType::UIBack ? SoundCue::TapBack : SoundCue::TapForward);
}

void SoundManager::CreatureLaunched(int kwimboId, float force, engine::Vector3 where) {
    if (!instance) return;
    // Leaving its resting place renews the creature's ground contact: that is no bounce.
    instance->_lastBounce[BounceSlot(kwimboId)] = engine::Time::time();
    const float f = std::clamp(force, 0.0f, 1.0f);
    // A harder throw is louder and higher: a flick whispers, a full pull roars.
    PlayAt(SoundCue::Launch, where, (kwimboId == 0 ? 1.0f : kOpponentVolume) * (0.35f + 0.65f * f),
           0.8f + 0.45f * f);
}

void SoundManager::CreatureBounced(int kwimboId, engine::Vector3 where, float impactSpeed) {
    SoundManager* self = instance;
    if (!self || impactSpeed < kQuietImpactSpeed) return;
    const size_t slot = BounceSlot(kwimboId);
    const float now = engine::Time::time();
    if (self->_lastBounce[slot] >= 0 && now - self->_lastBounce[slot] < kBounceInterval) return;
    self->_lastBounce[slot] = now;
    const float pitch = kBouncePitches[self->_bounceStep[slot]++ % kBouncePitches.size()];
    const float loudness = std::clamp((impactSpeed - kQuietImpactSpeed) / 7.0f, 0.15f, 1.0f);
    PlayAt(SoundCue::Bounce, where, loudness * (kwimboId == 0 ? 1.0f : kOpponentVolume), pitch);
}

void SoundManager::TrampolineHit(bool big, engine::Vector3 where) {
    PlayAt(SoundCue::Boing, where, 1.0f, big ? 0.84f : 1.12f); // a big pad sounds a fourth lower
}

void SoundManager::BumperHit(engine::Vector3 where) {
    PlayAt(SoundCue::BumperPop, where);
}

void SoundManager::WaterSplash(engine::Vector3 where) {
    PlayAt(SoundCue::Splash, where);
}

void SoundManager::CountdownStep(int remaining, bool intro) {
    if (intro && remaining == 0)
        Play(SoundCue::Roll);
    else if (intro)
        Play(SoundCue::CountdownTick);
    else if (remaining <= 5)
        // The level's last seconds: higher and louder towards the end.
        Play(SoundCue::CountdownTick, 0.6f + 0.08f * static_cast<float>(5 - remaining),
             1.0f + 0.06f * static_cast<float>(5 - remaining));
}

void SoundManager::PodiumShown() {
    Play(SoundCue::Fanfare);
    if (instance) instance->DuckMusic(GameSoundLibrary::Get().Cue(SoundCue::Fanfare).seconds());
}

void SoundManager::DuckMusic(float seconds) {
    // Music dipping under a cue nobody hears would only sound like a fault.
    if (!_mixer || !_music.valid() || _mixer->groupMuted(engine::AudioGroup::Effects)) return;
    _mixer->SetVolume(_music, kDuckedMusic, 0.15f);
    _duckUntil = std::max(_duckUntil, engine::Time::unscaledTime() + seconds);
    _ducked = true;
}

void SoundManager::DoUpdate() {
    if (_ducked && engine::Time::unscaledTime() >= _duckUntil) {
        _mixer->SetVolume(_music, 1.0f, 0.8f);
        _ducked = false;
    }
}

void SoundManager::OnReachGoal(int kwimboId) {
    if (kwimboId == 0) {
        Play(SoundCue::GoalJingle);
        DuckMusic(GameSoundLibrary::Get().Cue(SoundCue::GoalJingle).seconds());
    } else {
        Play(SoundCue::GoalChime);
    }
}

} // namespace Pobbin::Game
