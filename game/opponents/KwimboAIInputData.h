#pragma once
/// What a policy is given each time it is consulted: the opponent's snapshot and the level's
/// objective points in visiting order.
#include "engine/core/Handle.h"
#include "game/opponents/KwimboAIData.h"

#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace Pobbin::Game::AI {

class KwimboAIInputData {
public:
    KwimboAIData currentKwimboAI;
    /// The level's objectives; not owned, live as long as the level. Null entries are skipped.
    const std::vector<engine::Ref<engine::GameObject>>* stageData = nullptr;
    /// The opponent's own physics body, for policies that predict their throws; not owned, may
    /// be null.
    const engine::Rigidbody* body = nullptr;

    KwimboAIInputData() = default;
    KwimboAIInputData(const KwimboAIData& current, const std::vector<engine::Ref<engine::GameObject>>* stage)
        : currentKwimboAI(current), stageData(stage) {}
};

} // namespace Pobbin::Game::AI
