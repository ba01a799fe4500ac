#pragma once
/// A creature on the level as a physics character: placed on a spawn point, launched with a
/// force and a direction, rolling and bouncing under rigid-body physics, coming to rest,
/// detecting water, falls and the goal, respawning at its last resting point, reacting to
/// trampolines, bumpers and moving platforms, and reporting throw, moving, stop and goal
/// through the event hub. The player's and the opponents' controllers derive from it and only
/// add the way the throw command is produced.
///
/// It takes no frame callbacks of its own: while enabled, DoUpdate runs from the hub's
/// OnUpdate and DoFixedUpdate from OnFixedUpdate. Tuning comes from
/// GameInfoManager::instance->gameplayParams, the game state and the scene root from
/// GameDirector::instance. The part references point into the creature's own template.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/characters/KwimboControllerInput.h"
#include "game/characters/KwimboData.h"
#include "game/characters/NodePart.h"

#include <memory>

namespace engine {
class PhysicsWorld;
}

namespace engine {
class Animator;
class ParticleSystem;
class Renderer;
class Rigidbody;
class TextLabel;
class Transform;
} // namespace engine

namespace Pobbin::Game::Kwimbo {

class KwimboController : public engine::Component {
public:
    /// The ground probe: a sphere of this radius (metres) swept down this far from the centre.
    static constexpr float kGroundProbeRadius = 0.5f;
    static constexpr float kGroundProbeDistance = 1.6f;
    /// Factor on the velocity when the creature leaves the ground.
    static constexpr float kTakeOffBoost = 1.05f;

    /// Identity, shared with the HUD and the podiums; assigned by the creator before Setup.
    std::shared_ptr<KwimboData> kwimboData = std::make_shared<KwimboData>();

    // --- parts of the creature's template ---------------------------------------------------
    /// Body renderer; receives the shader property "_Strength" (the launch glow).
    NodePart<engine::Renderer> render;
    /// Parameters "doMove", "doAim", "doFly" (bools) and "Speed" (float).
    NodePart<engine::Animator> animator;
    /// Model root, turned towards the direction of travel.
    engine::Ref<engine::GameObject> fullModel;
    /// Inner body model: has fullModel's orientation at rest, rolls while moving fast.
    engine::Ref<engine::GameObject> kwimbo;
    /// Shows kwimboName, turned to the camera every frame.
    NodePart<engine::TextLabel> nameTextMesh;
    /// Plays while on the ground; where the creature enters the water; where it respawns.
    NodePart<engine::ParticleSystem> movementVFX;
    NodePart<engine::ParticleSystem> splashVFX;
    NodePart<engine::ParticleSystem> dryVFX;
    /// The creature's physics body.
    NodePart<engine::Rigidbody> body;

    /// Respawn pose: the spawn point until the creature first comes to rest, then its last
    /// resting point.
    engine::Vector3 checkPointPos;
    engine::Quaternion checkPointRot;
    /// The pending throw command.
    KwimboControllerInput input;

    // --- operations ---------------------------------------------------------------------------
    /// Places and resets the creature on `initialPosition` (its world position and rotation)
    /// for a new level. The body's kinematic flag is left as it is.
    virtual void Setup(const engine::Transform& initialPosition);
    /// Stores the command and derives the glow from its force.
    virtual void SetInput(const KwimboControllerInput& command);
    /// Launches with the stored command: a velocity change of force x maxShootForce.
    void ThrowKwimbo();
    /// Brings the creature to rest where it is (kinematic, still) and raises OnPlayerStop.
    void Reset();
    /// Moves the creature to its checkpoint and brings it to rest there.
    void Respawn();
    /// Base: the animation bool "doAim" := aiming.
    virtual void CheckAim();
    /// Frame work (label, effects, glow, aim); called from the hub's OnUpdate.
    virtual void DoUpdate();
    /// Physics-step work (ground probe, movement, rest); from the hub's OnFixedUpdate.
    virtual void DoFixedUpdate();
    void CheckGround();
    void CheckMovement();

    /// At rest, on the ground, not finished, and the game state is Game.
    bool CanShot() const;
    /// From Setup until the goal is reached.
    bool isActive() const { return _isActive; }
    bool isMoving() const { return _isMoving; }
    bool isGrounded() const { return _isGrounded; }
    bool isAiming() const { return _isAiming; }
    /// Glow strength 0..1 written to "_Strength".
    float shinyVfxStrength() const { return _shinyVfxStrength; }
    /// Seconds spent airborne above the fall limit.
    float fallTimer() const { return _fallTimer; }
    /// Seconds the current throw has kept the creature moving.
    float moveTimer() const { return _moveTimer; }
    /// Up axis of the last ground probe's surface (world up when airborne).
    engine::Vector3 groundUp() const;

    void OnEnable() override;
    void OnDisable() override;
    /// Also destroys the effects Setup detached, which no longer go with the creature's node.
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

protected:
    bool _isAiming = false;
    bool _isMoving = false;
    bool _isAccelerate = false;
    bool _isGrounded = false;
    bool _isActive = false;
    float _lastDistance = 0.0f;
    float _fallTimer = 0.0f;
    float _moveTimer = 0.0f;
    engine::Vector3 _lastPosition;
    engine::MaterialPropertyBlock _mpBlock;
    float _shinyVfxStrength = 0.0f;

private:
    /// Makes the creature a child of the level's scene root again.
    void BackToGameScene();
    bool _subscribed = false;
    /// The world's physics, looked up once: the ground probe runs every physics step.
    engine::PhysicsWorld* _physics = nullptr;
};

} // namespace Pobbin::Game::Kwimbo
