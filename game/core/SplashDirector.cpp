#include "game/core/SplashDirector.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"
#include "game/audio/GameSounds.h"
#include "game/core/GameManager.h"
#include "game/scenes/GameScenes.h"
#include "game/ui/PanelSplash.h"

namespace Pobbin::Game {

void SplashDirector::Start() {
    // The sounds take a fifth of a second to synthesise: on a worker, during the splash's
    // first wait, rather than as one frozen frame of the loading bar.
    GameSoundLibrary::SynthesiseAhead();
    SetProgress(0);
    MatchScreen();
    StartCoroutine(Loading());
}

void SplashDirector::SetProgress(float value) {
    if (!panelSplash) return;
    // The bar keeps the value within its own range.
    if (engine::Slider* bar = panelSplash->progressBar.Get()) bar->SetValue(value);
}

// Without a GameManager the ratio counts as not normal, so the factor is 0.
void SplashDirector::MatchScreen() {
    engine::CanvasScaler* scaler = canvasScaler.Get();
    if (!scaler) return;
    const bool normalRatio = GameManager::instance && GameManager::instance->isNormalRatio;
    scaler->SetMatchWidthOrHeight(normalRatio ? 1.0f : 0.0f);
}

engine::Routine SplashDirector::Loading() {
    co_await engine::WaitForSeconds{kFirstWait};
    if (GameManager::instance) GameManager::instance->UpdateRatio();
    MatchScreen();
    _load = world().LoadSceneAsync(MenuSceneName, engine::LoadSceneMode::Additive);
    if (!_load) {
        engine::Log::Error(std::string("SplashDirector: the scene \"") + MenuSceneName + "\" is not registered");
        co_return;
    }
    // Cleared before the next co_await, so the menu cannot activate while the bar is still
    // filling.
    _load->allowSceneActivation = false;
    // A held-back load stops at 0.9 until its activation is allowed.
    while (!_load->isDone && _load->progress < 0.9f) {
        SetProgress(_load->progress);
        co_await engine::NextFrame{};
    }
    SetProgress(100);
    co_await engine::WaitForSeconds{kFullBarWait};
    _load->allowSceneActivation = true;
    co_await engine::WaitForSeconds{kBeforeHide};
    if (panelSplash) panelSplash->Hide();
    co_await engine::WaitForSeconds{kBeforeUnload};
    world().Destroy(*this);
    (void)world().UnloadSceneAsync(BootSceneName);
}

} // namespace Pobbin::Game
