#pragma once
/// A CPU particle effect: emits particles from its transform at a rate and in bursts, moves them
/// under gravity and fades their size and colour over their life.
///
/// Play starts emitting from time 0 (a running effect keeps running); Stop ends the emission,
/// and the particles already out live out their lifetime; Clear removes every particle at
/// once. A non-looping effect stops emitting by itself after `duration` seconds.
///
/// Particles live in a fixed pool of `maxParticles`, sized on Play: no allocation per frame.
/// Emission past the capacity is dropped. Positions are in world space (particles stay behind a
/// moving emitter). Randomness is the effect's own, so effects never shift the game's sequence.
#include "engine/core/Component.h"
#include "engine/fx/ParticleLook.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct Particle {
    Vector3 position;      ///< world units
    Vector3 velocity;      ///< world units per second
    float age = 0.0f;      ///< seconds since emission
    float lifetime = 0.0f; ///< seconds it lives
    float size = 0.0f;     ///< current billboard size, world units
    Color color;           ///< current colour
};

class ParticleSystem final : public Component {
public:
    /// Seconds one emission cycle lasts.
    float duration = 1.0f;
    /// Emit again after each cycle (movement trails) or once (a splash).
    bool loop = false;
    /// Seconds each particle lives.
    float startLifetime = 0.5f;
    /// Particles per second while emitting.
    float rateOverTime = 10.0f;
    /// Particles emitted at once on Play (and at each loop restart).
    int burstCount = 0;
    /// Pool capacity; applied at the next Play.
    int maxParticles = 64;
    /// Initial speed, world units per second, along the emitter's up within `spreadAngle`.
    float startSpeed = 1.0f;
    /// Half-angle of the emission cone, degrees (90 is a hemisphere).
    float spreadAngle = 25.0f;
    /// Multiplies 9.81 m/s^2 of downward acceleration.
    float gravityModifier = 0.0f;
    /// Air drag: the fraction of its speed a particle loses per second (0 keeps it; confetti
    /// with some drag rises, slows and drifts down).
    float drag = 0.0f;
    /// Billboard size at birth and at death (linear in between), world units.
    float startSize = 0.2f;
    float endSize = 0.0f;
    /// Colour at birth and at death (linear in between).
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    /// Each particle gets a random bright hue at birth instead of startColor (confetti).
    bool randomHue = false;
    /// Particles are soft round drops (splashes, dust, sparks) instead of flat squares
    /// (confetti), when the renderer keeps its own material.
    bool round = false;

    /// Sets the emission, motion, size and colour fields from `look`.
    void ApplyLook(const ParticleLook& look);

    void Play();
    /// Makes room now for maxParticles live particles, here and in the renderer, so the first
    /// Play after maxParticles is set allocates nothing.
    void Reserve();
    void Stop();
    void Clear();

    /// Emitting, or particles still alive after a stop.
    bool isPlaying() const { return _emitting || _count > 0; }
    bool isEmitting() const { return _emitting; }
    /// Seconds since the last Play started the effect.
    float time() const { return _time; }
    /// How many times Play started the effect from rest.
    int playCount() const { return _playCount; }
    /// Live particles, in no particular order; valid until the next Update/Play/Clear.
    std::span<const Particle> particles() const { return {_pool.data(), static_cast<size_t>(_count)}; }
    int particleCount() const { return _count; }
    /// Particles emitted since creation (dropped ones excluded).
    long long emittedCount() const { return _emitted; }

    void Awake() override;
    void Update() override;
    /// Advances the effect by `dt` seconds (Update calls it with the frame's delta).
    void Simulate(float dt);

private:
    void Emit(int n);
    float NextRandom();          ///< [0, 1)
    std::vector<Particle> _pool; ///< capacity fixed at Play; [0, _count) alive
    int _count = 0;
    bool _emitting = false;
    float _time = 0.0f;
    float _emitDebt = 0.0f; ///< fractional particles owed to the rate
    int _playCount = 0;
    long long _emitted = 0;
    uint32_t _rng = 0x9E3779B9u;
};

} // namespace engine
