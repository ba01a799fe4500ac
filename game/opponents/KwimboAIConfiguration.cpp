#include "game/opponents/KwimboAIConfiguration.h"

#include "game/opponents/KwimboBasicAI.h"

#include <string_view>

namespace Pobbin::Game {

namespace {

// The game's policy classes by full name; a new policy adds its line here.
struct PolicyClass {
    std::string_view name;
    std::unique_ptr<AI::IKwimboAI> (*create)();
};
constexpr PolicyClass kPolicies[] = {
    {AI::KwimboBasicAI::kClassName, [] { return std::unique_ptr<AI::IKwimboAI>(new AI::KwimboBasicAI()); }},
};

} // namespace

std::unique_ptr<AI::IKwimboAI> KwimboAIConfiguration::InitializeAI() const {
    for (const PolicyClass& policy : kPolicies)
        if (policy.name == aiName) return policy.create();
    return nullptr;
}

} // namespace Pobbin::Game
