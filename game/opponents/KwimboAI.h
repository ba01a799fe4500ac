#pragma once
/// Base of the policies: the aim state and the index of the objective being aimed at.
#include "game/opponents/IKwimboAI.h"

namespace Pobbin::Game::AI {

class KwimboAI : public IKwimboAI {
public:
    enum class AIState { Aiming = 0, Shooting = 1 };

    AIState aiState = AIState::Aiming;

    /// Index into the objective list of the one aimed at now.
    int nextTargetIndex() const { return _nextTargetIndex; }

protected:
    int _nextTargetIndex = 0;
};

} // namespace Pobbin::Game::AI
