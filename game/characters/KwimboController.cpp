#include "game/characters/KwimboController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameDirector.h"

namespace Pobbin::Game::Kwimbo {

void KwimboController::Setup(const engine::Transform& initialPosition) {
    _isAiming = false;
    _isMoving = false;
    _isGrounded = false;
    _isActive = true;
    checkPointPos = initialPosition.position();
    checkPointRot = initialPosition.rotation();
    transform().SetPositionAndRotation(checkPointPos, checkPointRot);
    _lastPosition = checkPointPos;
}

bool KwimboController::CanShot() const {
    const GameDirector* director = GameDirector::instance;
    return _isActive && !_isMoving && _isGrounded && director &&
           director->GameState() == Structs::GameState::Game;
}

} // namespace Pobbin::Game::Kwimbo
