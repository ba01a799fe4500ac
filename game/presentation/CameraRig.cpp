/*
 * Assembles a camera rig as a tree of objects under one root and returns pointers to its parts.
 * The trackers are made before the cameras that follow them, the path has its way points before
 * the dolly is put on it, and the manager receives the virtual cameras and skies last. The aim and
 * shot cameras get a follow target here but no look-at target; the ranking camera gets a look-at
 * target and takes its position from the dolly.
 */
#include "game/presentation/CameraRig.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/DollyPath.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/presentation/CameraManager.h"

namespace Pobbin::Game {

CameraRig BuildCameraRig(engine::World& world, engine::Transform* parent, const CameraRigDesc& desc) {
    CameraRig rig;
    engine::GameObject& root = world.CreateObject("CameraManager", parent);
    rig.manager = &root.AddComponent<CameraManager>();
    CameraManager& m = *rig.manager;

    engine::GameObject& mainObject = world.CreateObject("Main Camera", &root.transform());
    mainObject.tag = "MainCamera";
    rig.mainCamera = &mainObject.AddComponent<engine::Camera>();
    rig.mainCamera->fieldOfView = desc.fieldOfView;
    rig.brain = &mainObject.AddComponent<engine::CameraBrain>();
    rig.brain->defaultBlend = desc.defaultBlend;
    // The pairs go by object name, one for each direction, so these strings must match the names
    // given to the virtual cameras below; other switches use defaultBlend.
    rig.brain->customBlends = {{"AimVirtualCamera", "ShotVirtualCamera", desc.playBlend},
                               {"ShotVirtualCamera", "AimVirtualCamera", desc.playBlend}};
    m.mainCamera = rig.mainCamera;

    // Assigning both trackers here leaves ConfigureCamera none to create.
    m.cameraTrackerAim = &world.CreateObject("CameraTrackerAim", &root.transform());
    m.cameraTrackerShot = &world.CreateObject("CameraTrackerShot", &root.transform());

    // Shared set-up for the three cameras; only the name and follow damping differ at creation,
    // and the code below adjusts the rest for each camera.
    auto virtualCamera = [&](const char* name, float followDamping) -> engine::VirtualCamera& {
        engine::GameObject& go = world.CreateObject(name, &root.transform());
        auto& cam = go.AddComponent<engine::VirtualCamera>();
        cam.followDamping = followDamping;
        cam.lookAtDamping = desc.lookAtDamping;
        cam.fieldOfView = desc.fieldOfView;
        return cam;
    };
    rig.aim = &virtualCamera("AimVirtualCamera", desc.aimFollowDamping);
    rig.aim->lookAtOffset = {0.0f, desc.lookAboveCreature, 0.0f};
    rig.aim->avoidObstacles.enabled = true;
    rig.aim->SetFollow(&m.cameraTrackerAim->transform());
    rig.aim->gameObject().SetActive(false);
    rig.shot = &virtualCamera("ShotVirtualCamera", desc.shotFollowDamping);
    rig.shot->avoidObstacles.enabled = true;
    rig.shot->SetFollow(&m.cameraTrackerShot->transform());
    rig.shot->gameObject().SetActive(false);

    engine::GameObject& path = world.CreateObject("RankingPath", &root.transform());
    rig.rankingPath = &path.AddComponent<engine::DollyPath>();
    rig.rankingPath->SetWaypoints(desc.rankingPath);

    // The dolly sets the ranking camera's position; no damping so the flight follows its tweens.
    rig.ranking = &virtualCamera("RankingVirtualCamera", 0.0f);
    auto& dolly = rig.ranking->gameObject().AddComponent<engine::TrackedDolly>();
    dolly.SetPath(rig.rankingPath);
    // The caller's transform is used as it is; a target object is created only when none is given.
    engine::Transform* lookAt = desc.rankingLookAt;
    if (!lookAt) {
        engine::GameObject& target = world.CreateObject("RankingLookAt", &root.transform());
        target.transform().SetPosition(desc.rankingLookAtPosition);
        lookAt = &target.transform();
    }
    rig.ranking->SetLookAt(lookAt);
    // Replaces the damping set by the helper, which would let the view lag behind the flight.
    rig.ranking->lookAtDamping = 0.0f;

    m.aimVirtualCamera = rig.aim;
    m.shotVirtualCamera = rig.shot;
    m.rankingVirtualCamera = rig.ranking;
    m.skyboxMenu = desc.skyboxMenu ? desc.skyboxMenu
                                   : engine::Material::Sky(desc.menuSkyBottom, desc.menuSkyHorizon,
                                                           desc.menuSkyTop, "MenuSky");
    m.skyboxGame = desc.skyboxGame ? desc.skyboxGame
                                   : engine::Material::Sky(desc.gameSkyBottom, desc.gameSkyHorizon,
                                                           desc.gameSkyTop, "GameSky");
    // Clouds are set only on skies built here; a supplied material is shared with the caller, so
    // writing to it would change it there as well.
    if (!desc.skyboxMenu) m.skyboxMenu->SetFloat("_Clouds", desc.skyClouds);
    if (!desc.skyboxGame) m.skyboxGame->SetFloat("_Clouds", desc.skyClouds);
    return rig;
}

} // namespace Pobbin::Game
