#include "game/presentation/CameraManager.h"

#include "engine/core/World.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"

namespace Pobbin::Game {

void CameraManager::ConfigureCamera() {
    if (!cameraTrackerAim) cameraTrackerAim = &world().CreateObject("CameraTrackerAim", &transform());
    if (!cameraTrackerShot) cameraTrackerShot = &world().CreateObject("CameraTrackerShot", &transform());
}

std::pair<float, float> CameraManager::CameraPosition() const {
    if (!GameInfoManager::instance) return {0.0f, 0.0f};
    const GameplayParams& p = GameInfoManager::instance->gameplayParams;
    const GameDirector* director = GameDirector::instance;
    if (director && director->PlayerReachedGoal())
        return {p.spectatorCameraDistance, p.spectatorCameraHeight};
    return {p.cameraDistance, p.cameraHeight};
}

void CameraManager::TrackCameraPosition(engine::GameObject& tracker) {
    const GameDirector* director = GameDirector::instance;
    if (!director || !director->player) return;
    const LevelStage* stage = director->CurrentLevelStage();
    if (!stage || currentCameraPoint < 0 ||
        currentCameraPoint >= static_cast<int>(stage->cameraObjectives.size()))
        return;
    const engine::GameObject* objective = stage->cameraObjectives[currentCameraPoint].Get();
    if (!objective) return;
    const auto [distance, height] = CameraPosition();
    const engine::Vector3 q = director->player->transform().position();
    const engine::Vector3 d = (objective->transform().position() - q).normalized();
    tracker.transform().SetPosition(q + engine::Vector3(-d.x * distance, height, -d.z * distance));
}

void CameraManager::ChangeCamera(CameraState newState) {
    _cameraState = newState;
    if (newState == CameraState::Aiming && cameraTrackerAim) TrackCameraPosition(*cameraTrackerAim);
}

} // namespace Pobbin::Game
