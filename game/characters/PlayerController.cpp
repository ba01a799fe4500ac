#include "game/characters/PlayerController.h"

namespace Pobbin::Game::Kwimbo {

void PlayerController::Setup(const engine::Transform& initialPosition) {
    KwimboController::Setup(initialPosition);
    _onPress = false;
}

} // namespace Pobbin::Game::Kwimbo
