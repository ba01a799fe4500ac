/*
 * Answers a hit by counting it, replaying the spark effect if there is one, and restarting a short
 * scale punch.
 */
#include "game/characters/Bumper.h"

#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

namespace Pobbin::Game::Interactive {

namespace {
/// A ring of sparks flung out sideways.
engine::ParticleLook SparksLook() {
    engine::ParticleLook l;
    l.round = true;
    // No steady stream: the sparks come from the burst alone.
    l.rateOverTime = 0.0f;
    l.burstCount = 24;
    l.startSpeed = 5.0f;
    l.spreadAngle = 90.0f;
    l.startSize = 0.2f;
    l.endSize = 0.0f;
    l.startColor = engine::Color(1.0f, 0.9f, 0.3f, 1.0f);
    l.endColor = engine::Color(1.0f, 0.5f, 0.1f, 0.0f);
    return l;
}
} // namespace

void Bumper::OnHit() {
    ++_hits;
    if (engine::ParticleSystem* fx = bumperVFX.Get()) {
        fx->ApplyLook(SparksLook());
        fx->Play();
    }
    if (punchTween.IsActive()) punchTween.Kill();
    // A punch cut short can leave the scale part-way, so it is reset first; otherwise quick
    // successive hits could build on a distorted size.
    transform().SetLocalScale(engine::Vector3::one());
    punchTween = engine::Tween::PunchScale(transform(), {0.3f, 0.3f, 0.3f}, 0.15f, 10, 1.0f);
}

void Bumper::OnDisable() {
    if (punchTween.IsActive()) punchTween.Kill();
}

} // namespace Pobbin::Game::Interactive
