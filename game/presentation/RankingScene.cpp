#include "game/presentation/RankingScene.h"

#include "engine/core/GameObject.h"
#include "game/core/GameDirector.h"
#include "game/presentation/CameraManager.h"

namespace Pobbin::Game {

void RankingScene::Setup(const std::vector<GameScore>& finalScore) {
    _standings = finalScore;
    gameObject().SetActive(true);
    if (GameDirector::instance && GameDirector::instance->cameraManager)
        GameDirector::instance->cameraManager->ChangeCamera(CameraManager::CameraState::Ranking);
}

void RankingScene::InstantMenu() {
    gameObject().SetActive(true);
    if (GameDirector::instance && GameDirector::instance->cameraManager)
        GameDirector::instance->cameraManager->ChangeCamera(CameraManager::CameraState::Menu);
}

} // namespace Pobbin::Game
