#pragma once
/// A creature on the level. This is the part the match director and the opponent manager use:
/// the identity record, placement on a spawn point for a new level, and whether it may shoot.
/// The physics character (launch, rolling, rest, goal, respawn) completes it.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/characters/KwimboData.h"

#include <memory>

namespace engine {
class Transform;
}

namespace Pobbin::Game::Kwimbo {

class KwimboController : public engine::Component {
public:
    /// Identity, shared with the HUD and the podiums; assigned by the creator before Setup.
    std::shared_ptr<KwimboData> kwimboData = std::make_shared<KwimboData>();

    /// Places and resets the creature on `initialPosition` (its world position and rotation)
    /// for a new level.
    virtual void Setup(const engine::Transform& initialPosition);

    /// At rest, on the ground, not finished, and the game state is Game.
    bool CanShot() const;
    /// From Setup until the goal is reached.
    bool isActive() const { return _isActive; }

    /// Where the creature was placed or last came to rest.
    engine::Vector3 checkPointPos;
    engine::Quaternion checkPointRot;

protected:
    bool _isAiming = false;
    bool _isMoving = false;
    bool _isGrounded = false;
    bool _isActive = false;
    engine::Vector3 _lastPosition;
};

} // namespace Pobbin::Game::Kwimbo
