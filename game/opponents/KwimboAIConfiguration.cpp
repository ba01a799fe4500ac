/*
 * Turns the text settings of an opponent into working objects: a policy name into a new policy,
 * through a table of factories, and a difficulty name into the numbers the planning policy plays
 * by.
 */
#include "game/opponents/KwimboAIConfiguration.h"

#include "game/opponents/KwimboBasicAI.h"
#include "game/opponents/KwimboPlannerAI.h"

#include <string_view>

namespace Pobbin::Game {

namespace {

// The game's policy classes by full name; a new policy adds its line here.
struct PolicyClass {
    std::string_view name;
    std::unique_ptr<AI::IKwimboAI> (*create)(const KwimboAIConfiguration& config);
};
constexpr PolicyClass kPolicies[] = {
    {AI::KwimboBasicAI::kClassName,
     [](const KwimboAIConfiguration&) { return std::unique_ptr<AI::IKwimboAI>(new AI::KwimboBasicAI()); }},
    {AI::KwimboPlannerAI::kClassName,
     [](const KwimboAIConfiguration& config) {
         return std::unique_ptr<AI::IKwimboAI>(new AI::KwimboPlannerAI(config));
     }},
};

} // namespace

// A name that matches no preset is not an error: "expert" with candidates 40 gives a difficulty
// called "expert" that tries 40 throws.
KwimboAIDifficulty KwimboAIConfiguration::Difficulty(const std::vector<KwimboAIDifficulty>& presets) const {
    if (!difficulty.empty())
        for (const KwimboAIDifficulty& preset : presets)
            if (preset.name == difficulty) return preset;
    return {difficulty.empty() ? "custom" : difficulty, candidates, aimError, forceError, thinkingDelay};
}

// The match is exact and case-sensitive, and the null for an unmatched name is what keeps that
// opponent from being consulted.
std::unique_ptr<AI::IKwimboAI> KwimboAIConfiguration::InitializeAI() const {
    for (const PolicyClass& policy : kPolicies)
        if (policy.name == aiName) return policy.create(*this);
    return nullptr;
}

} // namespace Pobbin::Game
