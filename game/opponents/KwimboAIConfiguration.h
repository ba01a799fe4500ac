#pragma once
/// Names the policy one opponent runs and, for the planning policy, how well it plays.
#include <memory>
#include <string>
#include <vector>

namespace Pobbin::Game {

namespace AI {
class IKwimboAI;
}

/// How well a planning opponent plays: how many throws it tries before each one, how far its
/// executed throw strays from the one it chose, and how long it thinks at least.
struct KwimboAIDifficulty {
    /// Preset name a configuration refers to ("easy", "normal", "hard").
    std::string name;
    /// Candidate throws predicted before each throw (at least 1).
    int candidates = 20;
    /// Degrees: the throw turns by up to this either way from the chosen heading.
    float aimError = 3.0f;
    /// Force fraction: the throw is up to this stronger or weaker than the chosen one.
    float forceError = 0.05f;
    /// Seconds at rest before a throw at the earliest.
    float thinkingDelay = 0.8f;
};

struct KwimboAIConfiguration {
    KwimboAIConfiguration() = default;
    /// The policy `name` with the default difficulty.
    KwimboAIConfiguration(std::string name) : aiName(std::move(name)) {}

    /// Full class name of the policy ("Pobbin.Game.AI.KwimboBasicAI"), or "None" for an
    /// opponent that never shoots.
    std::string aiName;
    /// A preset of `GameplayParams.aiDifficulties` by name; empty: the opponent's own values
    /// below. Read by the planning policy only.
    std::string difficulty;
    int candidates = 20;
    float aimError = 3.0f;
    float forceError = 0.05f;
    float thinkingDelay = 0.8f;

    /// The opponent's play: the preset named by `difficulty` when there is one, else its own
    /// values (named after `difficulty`, or "custom").
    KwimboAIDifficulty Difficulty(const std::vector<KwimboAIDifficulty>& presets) const;

    /// A new policy of the class named by `aiName`, or null when no policy class has that
    /// name ("None" included). The caller owns it.
    std::unique_ptr<AI::IKwimboAI> InitializeAI() const;
};

} // namespace Pobbin::Game
