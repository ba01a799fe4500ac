#include "game/characters/Bumper.h"

#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

namespace Pobbin::Game::Interactive {

void Bumper::OnHit() {
    ++_hits;
    if (engine::ParticleSystem* fx = bumperVFX.Get()) {
        // A ring of sparks flung out sideways.
        fx->rateOverTime = 0.0f;
        fx->burstCount = 24;
        fx->startSpeed = 5.0f;
        fx->spreadAngle = 90.0f;
        fx->startSize = 0.2f;
        fx->endSize = 0.0f;
        fx->startColor = engine::Color(1.0f, 0.9f, 0.3f, 1.0f);
        fx->endColor = engine::Color(1.0f, 0.5f, 0.1f, 0.0f);
        fx->Play();
    }
    if (punchTween.IsActive()) punchTween.Kill();
    transform().SetLocalScale(engine::Vector3::one());
    punchTween = engine::Tween::PunchScale(transform(), {0.3f, 0.3f, 0.3f}, 0.15f, 10, 1.0f);
}

void Bumper::OnDisable() {
    if (punchTween.IsActive()) punchTween.Kill();
}

} // namespace Pobbin::Game::Interactive
