#pragma once
/// Names the policy one opponent runs.
#include <memory>
#include <string>

namespace Pobbin::Game {

namespace AI {
class IKwimboAI;
}

struct KwimboAIConfiguration {
    /// Full class name of the policy ("Pobbin.Game.AI.KwimboBasicAI"), or "None" for an
    /// opponent that never shoots.
    std::string aiName;

    /// A new policy of the class named by `aiName`, or null when no policy class has that
    /// name ("None" included). The caller owns it.
    std::unique_ptr<AI::IKwimboAI> InitializeAI() const;
};

} // namespace Pobbin::Game
