#pragma once
/// Builds the menu scene's camera rig and wires it to a new CameraManager: the rendering
/// camera with its brain, the aiming, shot and ranking virtual cameras, the ranking path with
/// its tracked dolly, the two trackers and the two skies. Describe, then create:
///
///     Pobbin::Game::CameraRigDesc desc;             // authored defaults
///     desc.rankingLookAt = &podiumsCentre;          // optional
///     Pobbin::Game::CameraRig rig = Pobbin::Game::BuildCameraRig(world, &menuRoot, desc);
///     director->cameraManager = rig.manager;        // ConfigureCamera runs when it wakes
#include "engine/camera/CameraState.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
class CameraBrain;
class DollyPath;
class Material;
class Transform;
class VirtualCamera;
class World;
} // namespace engine

namespace Pobbin::Game {

class CameraManager;

struct CameraRigDesc {
    /// Way points of the ranking flight, world metres: the menu view (path position 0), in
    /// front of the podiums (1), the wide end of the flight (2).
    std::vector<engine::Vector3> rankingPath{{0.0f, 2.3f, -6.8f}, {2.6f, 2.7f, -6.6f}, {0.55f, 3.3f, -10.0f}};
    /// What the ranking camera looks at; null: a point made at rankingLookAtPosition.
    engine::Transform* rankingLookAt = nullptr;
    engine::Vector3 rankingLookAtPosition{0.5f, 1.3f, 0.3f};
    /// Skies; null: the rig's own gradients below.
    std::shared_ptr<engine::Material> skyboxMenu;
    std::shared_ptr<engine::Material> skyboxGame;
    /// Menu sky: warm sunset pastel (bottom, horizon, top).
    engine::Color menuSkyBottom{1.0f, 0.86f, 0.72f}, menuSkyHorizon{1.0f, 0.72f, 0.80f},
        menuSkyTop{0.55f, 0.62f, 1.0f};
    /// Game sky: clear midday blue.
    engine::Color gameSkyBottom{0.86f, 0.95f, 1.0f}, gameSkyHorizon{0.62f, 0.86f, 1.0f},
        gameSkyTop{0.25f, 0.56f, 0.98f};
    /// Share of the sky's cloud layer holding a flat cloud (both skies built here).
    float skyClouds = 0.3f;
    /// Seconds for 99% of a gap to close: the trackers are followed softly, the targets tightly.
    float aimFollowDamping = 0.35f;
    float shotFollowDamping = 0.5f;
    float lookAtDamping = 0.15f;
    float fieldOfView = 55.0f; ///< degrees, vertical
    /// Metres above the creature the aiming and shot cameras look at: the creature sits in the
    /// lower part of the picture and the way ahead fills the rest.
    float lookAboveCreature = 2.5f;
    /// Between aiming and shot: short; into and out of the ranking camera: the default.
    engine::CameraBlendDefinition playBlend{engine::BlendStyle::EaseInOut, 0.6f};
    engine::CameraBlendDefinition defaultBlend{engine::BlendStyle::EaseInOut, 1.2f};
};

/// The rig's parts; all owned by the world, under the parent given to BuildCameraRig.
struct CameraRig {
    CameraManager* manager = nullptr;
    engine::Camera* mainCamera = nullptr; ///< tagged "MainCamera"
    engine::CameraBrain* brain = nullptr;
    engine::VirtualCamera* aim = nullptr;
    engine::VirtualCamera* shot = nullptr;
    engine::VirtualCamera* ranking = nullptr;
    engine::DollyPath* rankingPath = nullptr;
};

/// Creates the rig in `world` under `parent` (null: the scene root). The ranking camera starts
/// live; the aim and shot cameras start inactive until the manager switches to them.
CameraRig BuildCameraRig(engine::World& world, engine::Transform* parent, const CameraRigDesc& desc = {});

} // namespace Pobbin::Game
