/*
 * Connects a policy's answers to the ordinary character: Setup places the creature and then
 * replaces its policy, and SetInput turns a command into a launch or continued aiming.
 */
#include "game/opponents/KwimboAIController.h"

#include "game/common/TorvikUtils.h"

namespace Pobbin::Game::Kwimbo {

const std::string& KwimboAIController::AIName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return ai ? ai->AIName() : none;
}

void KwimboAIController::Setup(const engine::Transform& initialPosition) {
    KwimboController::Setup(initialPosition);
    InitializeAI();
}

void KwimboAIController::InitializeAI() {
    ai = aiConfiguration.InitializeAI();
    TorvikUtils::Log("Starting AI: " + aiConfiguration.aiName);
}

void KwimboAIController::SetInput(const KwimboControllerInput& command) {
    // The base stores the command before ThrowKwimbo runs.
    KwimboController::SetInput(command);
    if (command.shotForce > 0) {
        ThrowKwimbo();
        _isAiming = false;
    } else {
        _isAiming = true;
    }
}

void KwimboAIController::CheckAim() {
    KwimboController::CheckAim();
}

} // namespace Pobbin::Game::Kwimbo
