#pragma once
/// A particle effect's playback state: playing (emitting) or stopped, its running time, and
/// whether particles are still alive. The render side draws the particles from this state.
///
/// Play starts emitting from time 0 (a running effect keeps running); Stop ends the emission,
/// and the particles already out live on for `startLifetime`; Clear removes every particle at
/// once. A non-looping effect stops emitting by itself after `duration` seconds.
#include "engine/core/Component.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    /// Seconds one emission cycle lasts.
    float duration = 1.0f;
    /// Emit again after each cycle (movement trails) or once (a splash).
    bool loop = false;
    /// Seconds each particle lives.
    float startLifetime = 0.5f;

    void Play();
    void Stop();
    void Clear();

    /// Emitting, or particles still alive after a stop.
    bool isPlaying() const { return _emitting || _aliveFor > 0.0f; }
    bool isEmitting() const { return _emitting; }
    /// Seconds since the last Play started the effect.
    float time() const { return _time; }
    /// How many times Play started the effect from rest.
    int playCount() const { return _playCount; }

    void Update() override;

private:
    bool _emitting = false;
    float _time = 0.0f;
    float _aliveFor = 0.0f; ///< seconds the emitted particles still live after the emission
    int _playCount = 0;
};

} // namespace engine
