#pragma once
/// Loads the two configuration assets once at creation; every other component reads them
/// through `GameInfoManager::instance`.
#include "engine/core/Component.h"
#include "game/core/GameplayParams.h"
#include "game/core/LevelProgression.h"

namespace Pobbin::Game {

class GameInfoManager : public engine::Component {
public:
    /// Loaded from resource path "GameplayParams" at creation.
    GameplayParams gameplayParams;
    /// Loaded from resource path "LevelProgression" at creation.
    LevelProgression levelProgression;

    /// The registered manager (the first created; a later one removes itself), or null.
    static inline GameInfoManager* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Pobbin::Game
