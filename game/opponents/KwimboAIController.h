#pragma once
/// A computer opponent's creature. This is the part the opponent manager uses: its
/// configuration and the placement for a new level, which announces the policy it runs. The
/// policies and the throw on command complete it.
#include "game/characters/KwimboController.h"
#include "game/opponents/KwimboAIConfiguration.h"

#include <string>

namespace Pobbin::Game::Kwimbo {

class KwimboAIController : public KwimboController {
public:
    KwimboAIConfiguration aiConfiguration;

    /// The configuration's policy name.
    const std::string& CurrentAI() const { return aiConfiguration.aiName; }
    int KwimboID() const { return kwimboData->KwimboId; }

    /// The base placement, then InitializeAI.
    void Setup(const engine::Transform& initialPosition) override;
    /// Starts a fresh policy for the level; logs "Starting AI: " + the policy name.
    void InitializeAI();
};

} // namespace Pobbin::Game::Kwimbo
