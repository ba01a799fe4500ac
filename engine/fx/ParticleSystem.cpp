/*
 * Runs a particle effect on the CPU: each frame Update passes the frame time to Simulate, which
 * ages, moves and recolours the live particles and then emits new ones. Live particles fill the
 * first _count slots of _pool; Emit appends there and Simulate closes gaps from the end. Play has
 * to size the pool first, since Emit stops at _pool.size().
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/fx/ParticleRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Each channel is a clamped ramp over h in 0..1: h = 0 gives red, and h = 1/3 gives r = 0, g = 1,
// b = 0.
Color Hue(float h) {
    const float r = std::clamp(std::fabs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::fabs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::fabs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return {r, g, b, 1.0f};
}
} // namespace

void ParticleSystem::Awake() {
    if (!gameObject().GetComponent<ParticleRenderer>()) gameObject().AddComponent<ParticleRenderer>();
    // Only reserves: the size stays 0 until Play, and the max keeps a negative maxParticles from
    // turning into a huge size_t.
    _pool.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    // Distinct effects scatter differently, and a run repeats with its seed: systems woken in
    // the same order get the same seeds.
    _rng = Random::StreamSeed();
}

void ParticleSystem::ApplyLook(const ParticleLook& look) {
    rateOverTime = look.rateOverTime;
    burstCount = look.burstCount;
    startSpeed = look.startSpeed;
    spreadAngle = look.spreadAngle;
    gravityModifier = look.gravityModifier;
    startSize = look.startSize;
    endSize = look.endSize;
    startColor = look.startColor;
    endColor = look.endColor;
    round = look.round;
}

void ParticleSystem::Play() {
    if (_emitting) return;
    const size_t capacity = static_cast<size_t>(std::max(maxParticles, 0));
    // Particles of an earlier run may still be alive here; shrinking from 64 to 32 with 50 alive
    // cuts the last 18, so _count must follow.
    if (_pool.size() != capacity) {
        _pool.resize(capacity);
        _count = std::min(_count, static_cast<int>(capacity));
    }
    _emitting = true;
    _time = 0.0f;
    _emitDebt = 0.0f;
    ++_playCount;
    Emit(burstCount);
}

void ParticleSystem::Reserve() {
    const size_t capacity = static_cast<size_t>(std::max(maxParticles, 0));
    _pool.reserve(capacity);
    if (auto* renderer = gameObject().GetComponent<ParticleRenderer>()) renderer->Reserve(capacity);
}

void ParticleSystem::Stop() {
    _emitting = false;
}

// The slots keep their old data and are overwritten by Emit; a running emission goes on.
void ParticleSystem::Clear() {
    _count = 0;
}

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, allocation-free, independent of the game's random sequence.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int n) {
    if (n <= 0) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Vector3 up = t.up();
    const Vector3 right = t.right();
    const Vector3 fwd = t.forward();
    // Equal steps of height on a sphere cover equal areas, so drawing z evenly from cosMax to 1
    // avoids crowding near the axis. An angle of 0 gives z = 1, straight up.
    const float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kDegToRad);
    for (int i = 0; i < n && _count < static_cast<int>(_pool.size()); ++i) {
        // Uniform direction within the cone around up.
        const float z = 1.0f - NextRandom() * (1.0f - cosMax);
        const float phi = NextRandom() * 6.2831853f;
        // Rounding can push 1 - z * z just below zero, and the root would then be NaN.
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vector3 dir = up * z + right * (s * std::cos(phi)) + fwd * (s * std::sin(phi));
        Particle& p = _pool[static_cast<size_t>(_count++)];
        p.position = origin;
        p.velocity = dir * startSpeed;
        p.age = 0.0f;
        // Varies the lifetime by 20% either way: 0.5 s becomes 0.4 to 0.6 s, so a burst does not
        // vanish in one frame.
        p.lifetime = startLifetime * (0.8f + 0.4f * NextRandom());
        p.size = startSize;
        p.color = randomHue ? Hue(NextRandom()) : startColor;
        ++_emitted;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move the live ones; the dead are replaced by the last live one.
    const Vector3 gravity = Vector3::down() * (kGravity * gravityModifier * dt);
    // With drag 2 and dt 0.1 a particle keeps 0.8 of its velocity; the floor at 0 stops a long
    // step from reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (int i = 0; i < _count;) {
        Particle& p = _pool[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put because the particle moved into this slot has not been advanced
            // yet.
            p = _pool[static_cast<size_t>(--_count)];
            continue;
        }
        p.velocity = p.velocity * keep + gravity;
        p.position = p.position + p.velocity * dt;
        // Survivors have 0 < age < lifetime, so the division is defined and life stays below 1.
        const float life = p.age / p.lifetime;
        p.size = startSize + (endSize - startSize) * life;
        if (!randomHue)
            p.color = Lerp(startColor, endColor, life);
        else
            p.color.a = 1.0f - life * life;
        ++i;
    }
    if (!_emitting) return;
    _time += dt;
    // Carries the fraction between steps: at 10 per second and dt 0.016 the debt reaches 1.12 on
    // the seventh step, one particle goes out and 0.12 remains.
    _emitDebt += rateOverTime * dt;
    const int n = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(n);
    Emit(n);
    if (_time >= duration) {
        if (loop) {
            // Keeps the overshoot so that cycles do not drift: 1.016 with duration 1 restarts at
            // 0.016. The fallback divisor avoids NaN from fmod by zero.
            _time = std::fmod(_time, duration > 0.0f ? duration : 1.0f);
            Emit(burstCount);
        } else {
            Stop();
        }
    }
}

} // namespace engine
