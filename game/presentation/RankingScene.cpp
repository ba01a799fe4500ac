#include "game/presentation/RankingScene.h"

#include "engine/core/GameObject.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameDirector.h"
#include "game/presentation/CameraManager.h"
#include "game/ui/MenuDirector.h"

namespace Pobbin::Game {

void RankingScene::Setup(const std::vector<GameScore>& finalScore) {
    _standings = finalScore;
    gameObject().SetActive(true);
    SoundManager::PodiumShown();
    if (GameDirector::instance && GameDirector::instance->cameraManager)
        GameDirector::instance->cameraManager->ChangeCamera(CameraManager::CameraState::Ranking);
}

void RankingScene::InstantMenu() {
    gameObject().SetActive(true);
    if (GameDirector::instance && GameDirector::instance->cameraManager)
        GameDirector::instance->cameraManager->ChangeCamera(CameraManager::CameraState::Menu);
    // The menu podium rises for 1.5 s; its arrival shows the main menu.
    CancelInvoke(_menuPodiumRise);
    _menuPodiumRise = Invoke(
        [] {
            if (UI::MenuDirector::instance) UI::MenuDirector::instance->ReturnHome();
        },
        kMenuPodiumRiseSeconds);
}

void RankingScene::OnDisable() {
    CancelInvoke(_menuPodiumRise);
    _menuPodiumRise = 0;
}

} // namespace Pobbin::Game
