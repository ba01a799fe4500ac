/*
 * Runs a creature's throw from launch to rest, in step with the event hub. SetInput stores a
 * command, ThrowKwimbo turns it into velocity, and from then on each physics step first probes the
 * ground and then judges the movement, until the creature rests, falls out of the level or runs
 * out of time. Rest, falls and the time limit all end in Reset, which makes the body kinematic and
 * reports the stop. The grounded flag and the last position link the steps, so the ground probe
 * has to run before the movement check. Setup must come first: it stores the checkpoint that
 * Respawn returns to.
 */
#include "game/characters/KwimboController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CreatureClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/audio/SoundManager.h"
#include "game/characters/Bumper.h"
#include "game/characters/KwimboFace.h"
#include "game/characters/Trampoline.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameInfoManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/SplashRing.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game::Kwimbo {

using engine::Quaternion;
using engine::Vector3;
using State = Structs::GameState;

namespace {

constexpr float kProbeRadius = KwimboController::kGroundProbeRadius;
constexpr float kProbeDistance = KwimboController::kGroundProbeDistance;
constexpr float kTakeOffBoost = KwimboController::kTakeOffBoost;
// Compared with a squared speed, so the body starts to spin above about 22.4 m/s (the square root
// of 500).
constexpr float kSpinSpeedSqr = 500.0f;
constexpr float kSplashHeight = 0.1f;
constexpr float kMovementVfxDrop = 1.5f;

// Null while there is no GameInfoManager. Callers either fall back to a neutral value or skip
// their work.
const GameplayParams* Params() {
    return GameInfoManager::instance ? &GameInfoManager::instance->gameplayParams : nullptr;
}

// Without a director the state reads as Menu, which Plays rejects, so the creature's logic stands
// still.
State CurrentState() {
    return GameDirector::instance ? GameDirector::instance->GameState() : State::Menu;
}

// Gates the glow and aim in DoUpdate and the whole of DoFixedUpdate. It is wider than CanShot,
// which accepts Game alone.
bool Plays(State s) {
    return s == State::CountDown || s == State::Game || s == State::Tutorial;
}

int StrengthId() {
    static const int id = engine::PropertyToID("_Strength");
    return id;
}

/// Rotates `t` about the world point `pivot` around `axis` by `degrees`.
void RotateAround(engine::Transform& t, Vector3 pivot, Vector3 axis, float degrees) {
    // The offset from the pivot and the orientation turn by the same rotation, so the object
    // swings around the pivot as if fixed to it.
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    t.SetPositionAndRotation(pivot + q * (t.position() - pivot), q * t.rotation());
}

// The look of the creature's effects; how long each plays comes with the prefab.
engine::ParticleLook DustLook() { // dust puffs behind a moving creature
    engine::ParticleLook l;
    l.round = true;
    l.rateOverTime = 14.0f;
    l.startSpeed = 0.6f;
    l.spreadAngle = 60.0f;
    l.startSize = 0.3f;
    l.endSize = 0.05f;
    l.startColor = engine::Color(0.85f, 0.8f, 0.7f, 0.8f);
    // Same colour as at the start with zero alpha: the puffs fade out without changing hue.
    l.endColor = engine::Color(0.85f, 0.8f, 0.7f, 0.0f);
    return l;
}
engine::ParticleLook SplashLook() { // one burst of droplets thrown up and falling back
    engine::ParticleLook l;
    l.round = true;
    // No steady stream: the droplets come from the burst alone.
    l.rateOverTime = 0.0f;
    l.burstCount = 40;
    l.startSpeed = 4.5f;
    l.spreadAngle = 30.0f;
    l.gravityModifier = 1.0f;
    l.startSize = 0.25f;
    l.endSize = 0.1f;
    l.startColor = engine::Color(0.8f, 0.9f, 1.0f, 0.9f);
    l.endColor = engine::Color(0.6f, 0.8f, 1.0f, 0.0f);
    return l;
}
engine::ParticleLook DryLook() { // water shaken off on the way out
    engine::ParticleLook l;
    l.round = true;
    l.rateOverTime = 25.0f;
    l.burstCount = 10;
    l.startSpeed = 1.8f;
    l.spreadAngle = 80.0f;
    l.gravityModifier = 0.6f;
    l.startSize = 0.15f;
    l.endSize = 0.0f;
    l.startColor = engine::Color(0.7f, 0.85f, 1.0f, 0.9f);
    l.endColor = engine::Color(0.7f, 0.85f, 1.0f, 0.0f);
    return l;
}

// Any of the three may be null; a creature without an effect just skips it.
void ConfigureEffects(engine::ParticleSystem* movement, engine::ParticleSystem* splash,
                      engine::ParticleSystem* dry) {
    if (movement) movement->ApplyLook(DustLook());
    if (splash) splash->ApplyLook(SplashLook());
    if (dry) dry->ApplyLook(DryLook());
}

} // namespace

// --- lifecycle ----------------------------------------------------------------------------------

void KwimboController::OnEnable() {
    // The flag pairs each subscription with one removal, so a repeated enable cannot make the hub
    // run the updates twice per frame.
    if (_subscribed) return;
    EventsManager::OnUpdate.Subscribe(this, &KwimboController::DoUpdate);
    EventsManager::OnFixedUpdate.Subscribe(this, &KwimboController::DoFixedUpdate);
    _subscribed = true;
}

void KwimboController::OnDisable() {
    if (!_subscribed) return;
    EventsManager::OnUpdate.Unsubscribe(this, &KwimboController::DoUpdate);
    EventsManager::OnFixedUpdate.Unsubscribe(this, &KwimboController::DoFixedUpdate);
    _subscribed = false;
}

void KwimboController::OnDestroy() {
    // An effect still below the creature goes with the creature's node, so only the detached ones
    // are destroyed here.
    for (const NodePart<engine::ParticleSystem>* fx : {&movementVFX, &splashVFX, &dryVFX})
        if (engine::ParticleSystem* p = fx->Get(); p && !p->transform().IsChildOf(transform()))
            world().Destroy(p->gameObject());
}

// --- placement ----------------------------------------------------------------------------------

void KwimboController::Setup(const engine::Transform& initialPosition) {
    _isAiming = false;
    _isMoving = false;
    _moveTimer = 0.0f;
    _isGrounded = false;
    _isActive = true;
    // Off any platform of the previous level: its node is about to be destroyed, and the
    // creature riding it with it.
    BackToGameScene();

    // Only an animator without a controller gets the shared one, so one set elsewhere is kept and
    // later Setups change nothing.
    if (engine::Animator* a = animator.Get(); a && !a->controller())
        a->SetController(engine::CreatureClips::Creature());
    ConfigureEffects(movementVFX.Get(), splashVFX.Get(), dryVFX.Get());

    // The effects stay where they are put from now on instead of following the creature.
    engine::Transform* parent = transform().parent();
    // The parent was read after BackToGameScene, so the effects land under the scene root and not
    // under a platform the creature was riding.
    for (const NodePart<engine::ParticleSystem>* fx : {&movementVFX, &splashVFX, &dryVFX})
        if (engine::ParticleSystem* p = fx->Get()) p->transform().SetParent(parent, true);

    if (engine::Rigidbody* rb = body.Get()) rb->SetVelocity(Vector3::zero());
    _lastDistance = 0.0f;

    checkPointPos = initialPosition.position();
    checkPointRot = initialPosition.rotation();
    transform().SetPositionAndRotation(checkPointPos, checkPointRot);
    // The body gets the same pose as the transform, so the two agree from the first physics step.
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetPosition(checkPointPos);
        rb->SetRotation(checkPointRot);
    }

    if (engine::GameObject* m = fullModel.Get()) m->transform().SetLocalRotation(Quaternion::identity());
    if (engine::GameObject* k = kwimbo.Get()) k->transform().SetLocalRotation(Quaternion::identity());

    // Has to follow the placement: the water test and the distance per step both compare with this
    // point, and the old level's position would give a false jump.
    _lastPosition = transform().position();
    // No command or glow from the last level.
    input = KwimboControllerInput::None();
    _shinyVfxStrength = 0.0f;
    if (engine::TextLabel* label = nameTextMesh.Get()) label->text = kwimboData ? kwimboData->kwimboName : "";
    for (const NodePart<engine::ParticleSystem>* fx : {&movementVFX, &splashVFX, &dryVFX})
        if (engine::ParticleSystem* p = fx->Get()) p->Clear();
}

// --- commands -----------------------------------------------------------------------------------

void KwimboController::SetInput(const KwimboControllerInput& command) {
    input = command;
    const GameplayParams* params = Params();
    // The glow maps the range from the minimum to full force onto 0..1. With a minimum of 0.2, a
    // force of 0.6 gives 0.4 / 0.8 = 0.5, and a force of 0.1 gives 0.
    const float minShoot = params ? params->minShootPercent : 0.0f;
    // A minimum of 1 or more would divide by zero or below: no glow then.
    _shinyVfxStrength =
        minShoot < 1.0f ? std::max((input.shotForce - minShoot) / (1.0f - minShoot), 0.0f) : 0.0f;
}

// Does not check CanShot itself; the caller decides whether a throw is allowed. It needs a
// non-null kwimboData, whose id goes to the sound and the event.
void KwimboController::ThrowKwimbo() {
    _isMoving = true;
    _moveTimer = 0.0f;
    _shinyVfxStrength = 0.0f;
    const GameplayParams* params = Params();
    if (engine::Rigidbody* rb = body.Get()) {
        // Reset leaves a resting body kinematic, so it has to become dynamic before the launch can
        // move it.
        rb->SetIsKinematic(false);
        rb->SetVelocity(Vector3::zero());
        // VelocityChange ignores mass: for a direction of length 1, a force of 0.5 with a
        // maxShootForce of 40 adds 20 m/s. Without parameters the launch adds nothing.
        rb->AddForce(input.shotDirection * (input.shotForce * (params ? params->maxShootForce : 0.0f)),
                     engine::ForceMode::VelocityChange);
    }
    SoundManager::CreatureLaunched(kwimboData->KwimboId, input.shotForce, transform().position());
    // Cleared only after the launch and the sound have read the force, and before the event, so
    // listeners find no pending command.
    input = KwimboControllerInput::None();
    if (engine::Animator* a = animator.Get()) a->SetBool("doMove", true);
    EventsManager::CastPlayerThrow(kwimboData->KwimboId);
}

// Leaves the checkpoint alone; CheckMovement stores a new one before it calls this. Since Respawn
// ends here too, a fall is reported as a stop just like a normal rest.
void KwimboController::Reset() {
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetVelocity(Vector3::zero());
        rb->SetIsKinematic(true);
    }
    _isMoving = false;
    _moveTimer = 0.0f;
    _lastDistance = 0.0f;
    _lastPosition = transform().position();
    if (engine::GameObject* k = kwimbo.Get()) k->transform().SetLocalRotation(Quaternion::identity());
    EventsManager::CastPlayerStop(kwimboData->KwimboId);
}

void KwimboController::Respawn() {
    // A creature that respawns leaves any platform it was riding: otherwise the platform would
    // carry it away from its checkpoint.
    BackToGameScene();
    transform().SetPositionAndRotation(checkPointPos, checkPointRot);
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetPosition(checkPointPos);
        rb->SetRotation(checkPointRot);
    }
    // Comes after the move, because Reset takes the current position as the last one.
    Reset();
    if (engine::ParticleSystem* dry = dryVFX.Get()) {
        // Setup detached the effect from the creature, so it has to be brought to the checkpoint
        // by hand.
        dry->transform().SetPosition(transform().position());
        dry->Play();
    }
}

void KwimboController::CheckAim() {
    if (engine::Animator* a = animator.Get()) a->SetBool("doAim", _isAiming);
}

bool KwimboController::CanShot() const {
    const GameDirector* director = GameDirector::instance;
    return _isActive && !_isMoving && _isGrounded && director &&
           director->GameState() == Structs::GameState::Game;
}

// The root's up axis is the surface normal while grounded, because CheckGround turns the root to
// each hit.
Vector3 KwimboController::groundUp() const {
    return _isGrounded ? transform().up() : Vector3::up();
}

// --- frame --------------------------------------------------------------------------------------

void KwimboController::DoUpdate() {
    const Vector3 position = transform().position();
    // Detached in Setup, so it follows only through this line. The drop is along the world's down
    // axis, whatever the slope.
    if (engine::ParticleSystem* fx = movementVFX.Get())
        fx->transform().SetPosition(position - Vector3::up() * kMovementVfxDrop);

    if (engine::TextLabel* label = nameTextMesh.Get()) {
        const GameDirector* director = GameDirector::instance;
        const CameraManager* cameras = director ? director->cameraManager.Get() : nullptr;
        const engine::Camera* cam = cameras ? cameras->mainCamera.Get() : nullptr;
        if (!cam) cam = engine::Camera::main();
        if (cam) {
            engine::Transform& t = label->transform();
            const Vector3 toCamera = cam->transform().position() - t.position();
            // With the camera exactly at the label there is no direction to look along, so the old
            // rotation stays.
            if (toCamera.sqrMagnitude() > 0.0f) t.SetRotation(Quaternion::LookRotation(toCamera));
        }
    }

    // The label and the dust position above are updated in every game state; the glow and the aim
    // only during play.
    if (!Plays(CurrentState())) return;
    if (engine::Renderer* r = render.Get()) {
        // Reads the block before changing it, so other properties set on the renderer survive the
        // write.
        r->GetPropertyBlock(_mpBlock);
        _mpBlock.SetFloat(StrengthId(), _shinyVfxStrength);
        r->SetPropertyBlock(_mpBlock);
    }
    CheckAim();
}

// --- physics step -------------------------------------------------------------------------------

void KwimboController::DoFixedUpdate() {
    // CheckGround and CheckMovement dereference Params() without a test and rely on this one; any
    // other caller has to make sure the parameters exist.
    if (!Plays(CurrentState()) || !Params()) return;
    CheckGround();
    CheckMovement();
    // Play is called only on an effect that is not running, so the dust is not restarted at every
    // step on the ground.
    if (engine::ParticleSystem* fx = movementVFX.Get()) {
        if (!_isGrounded)
            fx->Stop();
        else if (!fx->isPlaying())
            fx->Play();
    }
}

void KwimboController::CheckGround() {
    const GameplayParams& params = *Params();
    // Kept for the take-off test at the end, which needs the value from the step before.
    const bool wasGrounded = _isGrounded;
    _isGrounded = false;
    const float dt = engine::Time::deltaTime();
    const Vector3 position = transform().position();

    // Trigger volumes (goal, trampolines) are not ground.
    engine::RaycastHit hit;
    if (!_physics) _physics = &engine::PhysicsWorld::Of(world());
    // The sphere's lowest point reaches 1.6 + 0.5 = 2.1 m below the centre, so a creature of
    // radius 0.5 still counts as grounded up to 1.6 m above flat ground.
    if (_physics->SphereCast(position, kProbeRadius, Vector3::down(), hit, kProbeDistance,
                             engine::LayerMask::AllLayers, engine::QueryTriggerInteraction::Ignore)) {
        _fallTimer = 0.0f;
        _isGrounded = true;
        // The heading is carried by fullModel; the root only follows the ground.
        transform().SetRotation(Quaternion::FromToRotation(Vector3::up(), hit.normal));
    } else if (position.y <= params.playerFallLimit) {
        // Tested after the probe, so ground within reach wins over the fall limit. Respawn does
        // not set the grounded flag; the next step's probe does.
        Respawn();
    } else if (position.y <= params.waterHeight && _lastPosition.y >= params.waterHeight) {
        // Only the crossing splashes: with water at 0, going from 0.2 to -0.1 does, while -0.1 to
        // -0.3 does not, because CheckMovement has moved the last position on.
        if (engine::ParticleSystem* splash = splashVFX.Get()) {
            splash->transform().SetPosition({position.x, kSplashHeight, position.z});
            splash->Play();
            if (SplashRing* ring = splash->gameObject().GetComponent<SplashRing>())
                ring->Play({position.x, params.waterHeight, position.z});
        }
        SoundManager::WaterSplash(position);
    } else {
        // A creature whose resting ground has moved away falls.
        if (engine::Rigidbody* rb = body.Get()) rb->SetIsKinematic(false);
        _fallTimer += dt;
        if (_fallTimer >= params.playerFallTimeLimit) {
            // Cleared so that a checkpoint with no ground below it gets the full time again
            // instead of a respawn at every step.
            _fallTimer = 0.0f;
            Respawn();
        }
    }

    if (engine::Animator* a = animator.Get()) a->SetBool("doFly", !_isGrounded);
    // Applies once per take-off, on the step where the ground is lost: 10 m/s becomes 10.5. After
    // a respawn in the same step the velocity is zero and stays so.
    if (wasGrounded && !_isGrounded)
        if (engine::Rigidbody* rb = body.Get()) rb->SetVelocity(rb->velocity() * kTakeOffBoost);
}

void KwimboController::CheckMovement() {
    engine::Animator* anim = animator.Get();
    if (_isMoving) {
        const GameplayParams& params = *Params();
        const float dt = engine::Time::deltaTime();
        const Vector3 position = transform().position();
        const float d2 = (position - _lastPosition).sqrMagnitude();
        // Compares with the previous step before overwriting it. Reset and Setup leave zero there,
        // so the first step of a throw from rest always counts as accelerating and cannot pass the
        // stop test.
        _isAccelerate = d2 >= _lastDistance;
        _lastDistance = d2;

        engine::Rigidbody* rb = body.Get();
        const Vector3 velocity = rb ? rb->velocity() : Vector3::zero();
        const float speed2 = velocity.sqrMagnitude();
        // The animator receives the squared speed: 5 m/s arrives as 25, and clip thresholds have
        // to match that.
        if (anim) anim->SetFloat("Speed", speed2);

        engine::GameObject* model = fullModel.Get();
        engine::GameObject* inner = kwimbo.Get();
        if (model && inner) {
            engine::Transform& m = model->transform();
            engine::Transform& k = inner->transform();
            // The spin angle grows with the squared distance of the step: 0.5 m in 0.02 s with a
            // factorSpin of 1000 gives 0.02 * 1000 * 0.25 = 5 degrees. Slower or airborne, the
            // body eases back to the model's orientation.
            if (speed2 > kSpinSpeedSqr && _isGrounded)
                RotateAround(k, m.position(), m.right(), dt * params.factorSpin * _lastDistance);
            else
                k.SetRotation(Quaternion::Slerp(k.rotation(), m.rotation(), params.rotationSpeed * dt));
        }
        if (model) {
            engine::Transform& m = model->transform();
            // The root's up axis is the ground normal found by CheckGround, so bouncing off the
            // surface does not tilt the heading.
            const Vector3 flat = Vector3::ProjectOnPlane(velocity, transform().up());
            const Quaternion heading = flat.sqrMagnitude() > 0.0f
                                           ? Quaternion::LookRotation(flat, Vector3::up())
                                           : Quaternion::identity();
            // Turns a fraction of the remaining angle per step: a rotationSpeed of 8 at 0.02 s
            // closes 16 percent of it.
            m.SetRotation(Quaternion::Slerp(m.rotation(), heading, params.rotationSpeed * dt));
        }

        _moveTimer += dt;
        // The limit is compared with a squared distance, so 0.0001 means 1 cm per step. The ground
        // condition keeps the slow top of a bounce from counting as rest, and the acceleration
        // condition does the same for a creature just starting to roll.
        if (_lastDistance <= params.minDistToStop && !_isAccelerate && _isGrounded) {
            checkPointPos = position;
            checkPointRot = transform().rotation();
            Reset();
        } else if (_moveTimer >= params.playerMoveTimeLimit) {
            // Each trampoline entry gives a full bounce again and a moving wall carries a rider
            // on: neither ever passes the stop test, and a creature that never rests never
            // throws again. The throw is undone, as a fall is; a finished creature stays put.
            if (_isActive)
                Respawn();
            else
                Reset();
        } else {
            // Only for a creature still on its way: Reset has already set the last position in the
            // other branches, and after a respawn this older position would be wrong.
            _lastPosition = position;
            EventsManager::CastPlayerMoving(kwimboData->KwimboId);
        }
    }
    // Runs at rest too, which switches the animation off after a Reset, as Reset does not touch
    // the animator.
    if (anim) anim->SetBool("doMove", _isMoving);
}

// --- contacts -----------------------------------------------------------------------------------

void KwimboController::OnTriggerEnter(engine::Collider& other) {
    if (!_isActive) return;
    engine::GameObject& go = other.gameObject();
    if (go.tag == "Goal") {
        // Cleared before the event, so the goal is reported once per Setup and listeners already
        // see the creature as finished. It still counts as moving until CheckMovement ends the
        // throw.
        _isActive = false;
        if (engine::Rigidbody* rb = body.Get()) rb->SetVelocity(Vector3::zero());
        EventsManager::CastPlayerReachGoal(kwimboData->KwimboId);
        return;
    }
    const bool big = go.tag == "BigTrampoline";
    if (!big && go.tag != "SmallTrampoline") return;
    // The reaction may sit on a model below the volume, so its animation moves no collider.
    if (Interactive::Trampoline* t = go.GetComponentInChildren<Interactive::Trampoline>()) t->OnHit();
    SoundManager::TrampolineHit(big, transform().position());
    const GameplayParams* params = Params();
    engine::Rigidbody* rb = body.Get();
    if (!params || !rb) return;
    const Vector3 v = rb->velocity();
    const float threshold = params->bigTrampolineThreshold;
    // The slow-down looks at the whole speed, vertical part included: with a threshold of 10, a
    // speed of 12 passes since 144 > 100. Small trampolines keep the horizontal speed.
    const float factor =
        big && v.sqrMagnitude() > threshold * threshold ? params->bigTrampolineSlowDown : 1.0f;
    // Dropping the vertical speed makes the bounce equally high however hard the creature landed.
    rb->SetVelocity({factor * v.x, 0.0f, factor * v.z});
    // An impulse is divided by the mass, unlike the throw: 10 on a body of mass 2 adds 5 m/s
    // upwards.
    rb->AddForce(Vector3::up() * (big ? params->bigTrampolineUpForce : params->smallTrampolineUpForce),
                 engine::ForceMode::Impulse);
}

void KwimboController::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* go = collision.gameObject;
    if (!go) return;
    if (go->tag == "Bumper") {
        // The punch may scale a model below the collider, so the collider keeps its shape.
        if (Interactive::Bumper* b = go->GetComponentInChildren<Interactive::Bumper>()) b->OnHit();
        if (KwimboFace* face = gameObject().GetComponentInChildren<KwimboFace>()) face->MakeDizzy();
        SoundManager::BumperHit(transform().position());
        return;
    }
    if (go->tag == "Platform") transform().SetParent(&go->transform(), true);
    // Only the speed along the contact's normal is a knock; sliding along a wall is silent.
    float impact = collision.relativeVelocity.magnitude();
    // With a relative velocity of (3, -4, 0) on a flat floor the knock is 4, not 5. The absolute
    // value makes the normal's direction irrelevant; without contacts the full speed counts.
    if (collision.contactCount > 0)
        impact = std::fabs(engine::Vector3::Dot(collision.relativeVelocity, collision.GetContact(0).normal));
    SoundManager::CreatureBounced(kwimboData->KwimboId, transform().position(), impact);
}

void KwimboController::OnCollisionExit(const engine::Collision& collision) {
    engine::GameObject* go = collision.gameObject;
    if (!go || go->tag != "Platform") return;
    // Coming to rest makes the body kinematic, which ends its contacts without the creature
    // leaving the platform: a resting creature keeps riding the platform it rests on.
    if (const engine::Rigidbody* rb = body.Get(); rb && rb->isKinematic()) return;
    // The creature may already have become the child of another platform; leaving the first must
    // not take it off the second.
    if (transform().parent() == &go->transform()) BackToGameScene();
}

// Without a director or a scene the root is null, and the creature ends up with no parent.
void KwimboController::BackToGameScene() {
    const GameDirector* director = GameDirector::instance;
    engine::GameObject* scene = director ? director->gameScene.Get() : nullptr;
    engine::Transform* root = scene ? &scene->transform() : nullptr;
    if (transform().parent() != root) transform().SetParent(root, true);
}

} // namespace Pobbin::Game::Kwimbo
