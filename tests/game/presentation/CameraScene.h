/*
 * Builds a world holding the camera objects and hands the tests pointers to them, along with
 * helpers that compare vectors, fake drags and move the subjects. Constructing the scene wires the
 * objects under an inactive root, activates that root, then overwrites the camera parameters with
 * the constants. A test that uses the level calls StartLevel before Place, because Place writes to
 * the current stage's first objective. Reading the live camera advances the world by one frame.
 */
#pragma once
// The camera's partners as the menu scene wires them: the configuration (real content, camera
// values pinned below), the camera rig, the player's creature, the opponents and the match
// director, with one level of a game loaded.
#include "engine/app/Harness.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/PlayerController.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/core/LevelStage.h"
#include "game/opponents/AIManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CameraRig.h"

#include <gtest/gtest.h>

namespace kwimbo_test {

using namespace Pobbin::Game;
using State = CameraManager::CameraState;

// The tolerance applies to each axis separately, and a mismatch lets the test go on.
inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The press point is fixed and the position is that point plus the delta, so each event looks like
// the first move of a new drag: Drag(3, 2) gives position (403, 302).
inline engine::PointerEventData Drag(float dx, float dy) {
    engine::PointerEventData p;
    p.position = {400 + dx, 300 + dy};
    p.pressPosition = {400, 300};
    p.delta = {dx, dy};
    p.dragging = true;
    return p;
}

struct CameraScene {
    // The normal and spectator pairs differ, so a camera's placement tells which pair was used.
    static constexpr float kDistance = 6.0f, kHeight = 3.0f;
    static constexpr float kSpectatorDistance = 10.0f, kSpectatorHeight = 7.0f;
    static constexpr float kRotationSpeed = 90.0f, kScrollSpeed = 0.5f, kWaterHeight = -1.5f;

    // Declared first and so destroyed last; the raw pointers below refer to objects in its world
    // and own nothing.
    engine::Harness h;
    GameInfoManager* info = nullptr;
    CameraRig rig;
    CameraManager* camera = nullptr;
    Kwimbo::PlayerController* player = nullptr;
    engine::GameObject* splash = nullptr;
    GameDirector* director = nullptr;

    CameraScene() {
        engine::RenderSettings::Reset();
        engine::World& world = h.world();
        engine::GameObject& root = world.CreateObject("Menu");
        // Kept inactive while the objects are built, so components wake with their references
        // already set.
        root.SetActive(false);
        info = &world.CreateObject("GameInfoManager", &root.transform()).AddComponent<GameInfoManager>();
        rig = BuildCameraRig(world, &root.transform());
        camera = rig.manager;
        engine::GameObject& gameScene = world.CreateObject("GameScene", &root.transform());
        engine::GameObject& body = world.CreateObject("Player", &gameScene.transform());
        body.layer = Kwimbo::PlayerController::kPlayerLayer;
        player = &body.AddComponent<Kwimbo::PlayerController>();
        splash = &world.CreateObject("SplashVFX", &gameScene.transform());
        player->splashVFX.SetNode(splash);
        auto* ai = &world.CreateObject("AIManager", &root.transform()).AddComponent<AIManager>();
        director = &world.CreateObject("GameDirector", &root.transform()).AddComponent<GameDirector>();
        director->gameScene = &gameScene;
        director->cameraManager = camera;
        director->player = player;
        director->aiManager = ai;
        root.SetActive(true);

        // Written after activation, so these numbers replace whatever the configuration holds by
        // then.
        GameplayParams& p = info->gameplayParams;
        p.cameraDistance = kDistance;
        p.cameraHeight = kHeight;
        p.spectatorCameraDistance = kSpectatorDistance;
        p.spectatorCameraHeight = kSpectatorHeight;
        p.cameraRotationSpeed = kRotationSpeed;
        p.rankingScrollSpeed = kScrollSpeed;
        p.waterHeight = kWaterHeight;
    }

    /// A one-round game on level 1: the level is loaded and the camera set up for it.
    void StartLevel() {
        director->StartGameAtLevel(1);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(director->CurrentLevelStage(), nullptr);
        ASSERT_FALSE(director->CurrentLevelStage()->cameraObjectives.empty());
    }

    /// Puts the creature at `q` and the current camera objective at `objective`.
    void Place(engine::Vector3 q, engine::Vector3 objective) {
        player->transform().SetPosition(q);
        // StartLevel has asserted that the stage and element 0 exist.
        director->CurrentLevelStage()->cameraObjectives[0]->transform().SetPosition(objective);
    }

    engine::Vector3 AimTracker() const { return camera->cameraTrackerAim->transform().position(); }
    engine::Vector3 ShotTracker() const { return camera->cameraTrackerShot->transform().position(); }

    /// The virtual camera the brain shows after a frame.
    engine::VirtualCamera* Live() {
        // Stepping first lets the brain take up changes made since the last frame.
        h.Step();
        return rig.brain->activeVirtualCamera();
    }
};

} // namespace kwimbo_test
