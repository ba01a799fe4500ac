#pragma once
/// The basic policy: visits the level's objectives in order, aims at the current one with a
/// random yaw error and shoots only when that error is under half a degree, with a force that
/// grows with the distance (full from 75 m) plus a random offset of up to 0.2.
#include "game/opponents/KwimboAI.h"

namespace Pobbin::Game::AI {

class KwimboBasicAI : public KwimboAI {
public:
    /// The policy's full class name, under which configurations name it.
    static constexpr const char* kClassName = "Pobbin.Game.AI.KwimboBasicAI";

    /// Metres: an objective closer than this counts as reached.
    float minObjectiveDistance = 7.5f;

    /// Empty: the basic policy never names itself.
    const std::string& AIName() const override { return _aiName; }
    /// All zero.
    engine::Color KwimboColor() const override { return _kwimboColor; }
    /// Draws the yaw error in [-20, 20] degrees, then the force offset in [-0.2, 0.2], on
    /// every call.
    KwimboAIOutputData ProcessAI(const KwimboAIInputData& input) override;

private:
    const std::string _aiName;
    const engine::Color _kwimboColor{0, 0, 0, 0};
};

} // namespace Pobbin::Game::AI
