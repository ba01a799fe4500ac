/*
 * Awake hands the component's own object to the world's DontDestroyOnLoad.
 */
#include "game/scenes/KeepAcrossScenes.h"

#include "engine/core/World.h"

namespace Pobbin::Game {

void KeepAcrossScenes::Awake() {
    world().DontDestroyOnLoad(gameObject());
}

} // namespace Pobbin::Game
