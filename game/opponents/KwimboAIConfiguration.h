#pragma once
/// Names the policy one opponent runs.
#include <string>

namespace Pobbin::Game {

struct KwimboAIConfiguration {
    /// Full class name of the policy ("Pobbin.Game.AI.KwimboBasicAI"), or "None" for an
    /// opponent that never shoots.
    std::string aiName;
};

} // namespace Pobbin::Game
