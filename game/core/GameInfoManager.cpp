#include "game/core/GameInfoManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ConfigAssets.h"

namespace Pobbin::Game {

void GameInfoManager::Awake() {
    if (instance && instance != this) {
        world().Destroy(*this);
        return;
    }
    instance = this;
    // A broken asset keeps the defaults; the log says which file and where.
    if (ConfigLoadResult r = LoadGameplayParams("GameplayParams", gameplayParams); !r)
        engine::Log::Error(r.error);
    if (ConfigLoadResult r = LoadLevelProgression("LevelProgression", levelProgression); !r)
        engine::Log::Error(r.error);
}

void GameInfoManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

} // namespace Pobbin::Game
