/*
 * Copies the level's gradient colours and cloud share into the game sky material each time the
 * component is enabled; the fields are not watched, so a later change to them shows after another
 * Apply.
 */
#include "game/presentation/LevelSky.h"

#include "engine/render/Material.h"
#include "game/core/GameDirector.h"
#include "game/presentation/CameraManager.h"

namespace Pobbin::Game {

bool LevelSky::Apply() const {
    const GameDirector* director = GameDirector::instance;
    CameraManager* cameras = director ? director->cameraManager.Get() : nullptr;
    if (!cameras || !cameras->skyboxGame) return false;
    engine::Material& sky = *cameras->skyboxGame;
    sky.SetColor("_SkyTop", skyTop);
    sky.SetColor("_SkyHorizon", skyHorizon);
    sky.SetColor("_SkyBottom", skyBottom);
    sky.SetFloat("_Clouds", clouds);
    return true;
}

void LevelSky::OnEnable() {
    (void)Apply();
}

} // namespace Pobbin::Game
