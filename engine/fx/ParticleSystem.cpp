#include "engine/fx/ParticleSystem.h"

#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::Play() {
    if (_emitting) return;
    _emitting = true;
    _time = 0.0f;
    ++_playCount;
}

void ParticleSystem::Stop() {
    if (!_emitting) return;
    _emitting = false;
    _aliveFor = startLifetime;
}

void ParticleSystem::Clear() {
    _aliveFor = 0.0f;
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    if (_emitting) {
        _time += dt;
        if (!loop && _time >= duration) Stop();
    } else if (_aliveFor > 0.0f) {
        _aliveFor = _aliveFor > dt ? _aliveFor - dt : 0.0f;
    }
}

} // namespace engine
