/*
 * Brings up the menu scene from a coroutine that Start launches, publishing the load's progress
 * each frame, and then takes the boot scene away.
 */
#include "game/scenes/SplashBoot.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/scenes/GameScenes.h"

namespace Pobbin::Game {

void SplashBoot::Start() {
    progress = 0;
    StartCoroutine(LoadMenu());
}

engine::Routine SplashBoot::LoadMenu() {
    co_await engine::WaitForSeconds{1.0f};
    if (GameManager::instance) GameManager::instance->UpdateRatio();
    _load = world().LoadSceneAsync(MenuSceneName, engine::LoadSceneMode::Additive);
    if (!_load) {
        engine::Log::Error(std::string("SplashBoot: the scene \"") + MenuSceneName + "\" is not registered");
        co_return;
    }
    // While activation is held back the load may not report isDone, so the loop below also leaves
    // at 0.9.
    _load->allowSceneActivation = false;
    while (!_load->isDone && _load->progress < 0.9f) {
        progress = _load->progress;
        co_await engine::NextFrame{};
    }
    progress = 1;
    co_await engine::WaitForSeconds{1.0f};
    _load->allowSceneActivation = true;
    co_await engine::WaitForSeconds{0.5f};
    co_await engine::WaitForSeconds{0.5f};
    // Comes last, after the pauses that give the menu time to activate.
    world().Destroy(*this);
    (void)world().UnloadSceneAsync(BootSceneName);
}

} // namespace Pobbin::Game
