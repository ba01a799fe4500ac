#include "game/opponents/KwimboAIController.h"

#include "game/common/TorvikUtils.h"

namespace Pobbin::Game::Kwimbo {

void KwimboAIController::Setup(const engine::Transform& initialPosition) {
    KwimboController::Setup(initialPosition);
    InitializeAI();
}

void KwimboAIController::InitializeAI() {
    TorvikUtils::Log("Starting AI: " + aiConfiguration.aiName);
}

} // namespace Pobbin::Game::Kwimbo
