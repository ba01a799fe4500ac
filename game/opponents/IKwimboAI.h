#pragma once
/// An aiming policy: turns a snapshot of one opponent and the level's objectives into a throw
/// command. Created by name for every opponent at every level.
#include "engine/math/Color.h"
#include "game/opponents/KwimboAIInputData.h"
#include "game/opponents/KwimboAIOutputData.h"

#include <string>

namespace Pobbin::Game::AI {

class IKwimboAI {
public:
    virtual ~IKwimboAI() = default;
    virtual const std::string& AIName() const = 0;
    virtual engine::Color KwimboColor() const = 0;
    /// Consulted once per frame while the opponent may shoot. A force of 0 means "keep aiming".
    virtual KwimboAIOutputData ProcessAI(const KwimboAIInputData& input) = 0;
};

} // namespace Pobbin::Game::AI
