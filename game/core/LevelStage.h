#pragma once
/// The root component of a level template: where characters start and what the AI and the
/// camera aim at. Node references live as long as the level's instance.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace Pobbin::Game {

class LevelStage : public engine::Component {
public:
    /// Spawn points; shuffled each round, the first for the player.
    std::vector<engine::Ref<engine::GameObject>> kwimboSpawns;
    /// Ordered way points towards the goal, for the AI.
    std::vector<engine::Ref<engine::GameObject>> objectives;
    /// Points the aiming camera faces from behind the player.
    std::vector<engine::Ref<engine::GameObject>> cameraObjectives;
};

} // namespace Pobbin::Game
