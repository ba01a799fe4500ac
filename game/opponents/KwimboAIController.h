#pragma once
/// A computer opponent's creature: an ordinary character whose throw commands come from a
/// policy. It launches as soon as it is given a command with a force above zero.
#include "game/characters/KwimboController.h"
#include "game/opponents/IKwimboAI.h"
#include "game/opponents/KwimboAIConfiguration.h"

#include <memory>
#include <string>

namespace Pobbin::Game::Kwimbo {

class KwimboAIController : public KwimboController {
public:
    KwimboAIConfiguration aiConfiguration;
    /// The policy of the current level, made anew by every Setup; null for "None" or an
    /// unknown name. Owned.
    std::unique_ptr<AI::IKwimboAI> ai;

    /// The configuration's policy name.
    const std::string& CurrentAI() const { return aiConfiguration.aiName; }
    /// The policy's own name, or the empty string without a policy.
    const std::string& AIName() const;
    int KwimboID() const { return kwimboData->KwimboId; }

    /// The base placement, then InitializeAI.
    void Setup(const engine::Transform& initialPosition) override;
    /// Starts a fresh policy for the level; logs "Starting AI: " + the configuration's name.
    void InitializeAI();
    /// Stores the command; a force above zero launches at once, otherwise the creature aims.
    void SetInput(const KwimboControllerInput& input) override;
    /// The base work only.
    void CheckAim() override;
};

} // namespace Pobbin::Game::Kwimbo
