#include "game/characters/Bumper.h"

#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"

namespace Pobbin::Game::Interactive {

void Bumper::OnHit() {
    ++_hits;
    if (engine::ParticleSystem* fx = bumperVFX.Get()) fx->Play();
    if (punchTween.IsActive()) punchTween.Kill();
    transform().SetLocalScale(engine::Vector3::one());
    punchTween = engine::Tween::PunchScale(transform(), {0.3f, 0.3f, 0.3f}, 0.15f, 10, 1.0f);
}

void Bumper::OnDisable() {
    if (punchTween.IsActive()) punchTween.Kill();
}

} // namespace Pobbin::Game::Interactive
