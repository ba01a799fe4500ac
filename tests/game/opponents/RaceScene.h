#pragma once
// The game booted as it ships: "0 - Splash" loads "1 - Menu", whose director, managers, camera,
// player and opponent manager are all real, on the harness's simulated clock.
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/PlayerManager.h"
#include "game/opponents/AIManager.h"
#include "game/scenes/GameScenes.h"

#include <gtest/gtest.h>

namespace race_test {

using namespace Pobbin::Game;

/// Boots the game in `h`; every game it starts afterwards is a normal one.
inline GameDirector& Boot(engine::Harness& h) {
    RegisterGameScenes(h.world());
    EXPECT_TRUE(h.world().LoadScene(BootSceneName));
    EXPECT_TRUE(h.StepUntil(
        [&] {
            return GameDirector::instance && PlayerManager::instance &&
                   !h.world().GetSceneByName(BootSceneName).isLoaded;
        },
        20.0f));
    PlayerManager::instance->tutorialCompleted = true;
    return *GameDirector::instance;
}

/// A static floor, top face at y = 0, centred on `centre`.
inline engine::GameObject& Floor(engine::World& world, engine::Vector3 centre = {}, float size = 200) {
    engine::GameObject& floor = world.CreateObject("Floor");
    floor.transform().SetPosition(centre + engine::Vector3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>(engine::Vector3(size, 1, size));
    return floor;
}

/// A spawn point at `position` (a creature of diameter 1 rests 0.5 above the ground).
inline engine::GameObject& Spawn(engine::World& world, engine::Vector3 position) {
    engine::GameObject& spawn = world.CreateObject("Spawn");
    spawn.transform().SetPosition(position);
    return spawn;
}

} // namespace race_test
