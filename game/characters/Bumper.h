#pragma once
/// A bumper: a creature hitting it plays its effect and a short elastic scale punch. The
/// bounce itself comes from the bumper's physics material.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/characters/NodePart.h"

namespace engine {
class ParticleSystem;
}

namespace Pobbin::Game::Interactive {

class Bumper : public engine::Component {
public:
    NodePart<engine::ParticleSystem> bumperVFX;
    /// The running punch, if any.
    engine::Tween punchTween;

    /// Plays the effect and restarts the punch from scale (1, 1, 1).
    void OnHit();
    /// Number of hits since creation.
    int hitCount() const { return _hits; }

    void OnDisable() override;

private:
    int _hits = 0;
};

} // namespace Pobbin::Game::Interactive
