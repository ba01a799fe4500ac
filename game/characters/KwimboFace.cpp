#include "game/characters/KwimboFace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/characters/KwimboController.h"
#include "game/core/GameDirector.h"
#include "game/presentation/CameraManager.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game::Kwimbo {

using engine::Vector3;

namespace {

constexpr float kGazeRate = 14.0f;      // 1/s: how fast the eyes follow a new target
constexpr float kLookSpeedSqr = 0.25f;  // (m/s)^2 of motion worth following with the eyes
constexpr float kSpiralSpeed = 540.0f;  // degrees per second of dizzy spirals
constexpr float kFocusedOpen = 0.72f;   // narrowed eyes while aiming
constexpr float kTurnRate = 7.0f;       // 1/s: how fast the face turns to a new side

/// The camera the player looks through.
const engine::Camera* ViewingCamera() {
    const GameDirector* director = GameDirector::instance;
    const CameraManager* cameras = director ? director->cameraManager.Get() : nullptr;
    if (const engine::Camera* cam = cameras ? cameras->mainCamera.Get() : nullptr) return cam;
    return engine::Camera::main();
}

/// One white toon material without an outline for every face: the whites stay white.
const std::shared_ptr<engine::Material>& FaceMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto made = engine::Material::Toon(engine::Color::white(), "KwimboFace");
        made->SetFloat("_Outline", 0.0f);
        return made;
    }();
    return m;
}

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x ? x : 1u;
}

} // namespace

float KwimboFace::NextRandom(uint32_t& s, float lo, float hi) {
    // xorshift32: a private sequence, so the run's shared draws are untouched.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
}

void KwimboFace::Awake() {
    const uint32_t seed = engine::Random::StreamSeed();
    _blinkRng = Mix(seed);
    _glanceRng = Mix(seed ^ 0x9e3779b9U);
    _toBlink = NextRandom(_blinkRng, blinkGapMin, blinkGapMax);
    _toGlance = NextRandom(_glanceRng, 1.0f, 3.0f);

    _mesh = std::make_shared<engine::Mesh>("KwimboFace");
    _mesh->vertices.reserve(engine::kCreatureFaceMaxVertices);
    _mesh->indices.reserve(engine::kCreatureFaceMaxIndices);
    // Built on the first LateUpdate, once whoever added the face has set its radius.
    engine::GameObject& go = world().CreateObject("Face", &transform());
    go.layer = gameObject().layer;
    _renderer = &go.AddComponent<engine::MeshRenderer>(_mesh, FaceMaterial());
}

engine::MeshRenderer* KwimboFace::renderer() const {
    return _renderer.Get();
}

void KwimboFace::SetMood(KwimboMood mood, float seconds) {
    _heldMood = mood;
    _heldFor = std::max(seconds, 0.0f);
}

void KwimboFace::MakeDizzy() {
    _dizzyFor = dizzySeconds;
}

Vector3 KwimboFace::EyeWorld(int eye) const {
    const engine::CreatureFaceLayout l = engine::LayOutCreatureFace(radius, _pose);
    const engine::MeshRenderer* r = _renderer.Get();
    return r ? r->transform().TransformPoint(l.eyeCentre[std::clamp(eye, 0, 1)]) : Vector3();
}

Vector3 KwimboFace::PupilWorld(int eye) const {
    const engine::CreatureFaceLayout l = engine::LayOutCreatureFace(radius, _pose);
    const engine::MeshRenderer* r = _renderer.Get();
    return r ? r->transform().TransformPoint(l.pupilCentre[std::clamp(eye, 0, 1)]) : Vector3();
}

KwimboMood KwimboFace::MoodNow(const KwimboController* c, float dt) {
    _dizzyFor = std::max(_dizzyFor - dt, 0.0f);
    if (_heldFor > 0.0f) {
        _heldFor = std::max(_heldFor - dt, 0.0f);
        return _heldMood;
    }
    if (!c) return _dizzyFor > 0.0f ? KwimboMood::Dizzy : KwimboMood::Calm;
    // Only the goal ends a creature's activity; a new level (Setup) starts it again.
    if (_wasActive && !c->isActive()) _atGoal = true;
    if (c->isActive()) _atGoal = false;
    _wasActive = c->isActive();
    _airTime = c->isMoving() && !c->isGrounded() ? _airTime + dt : 0.0f;
    if (_atGoal) return KwimboMood::Happy;
    if (_dizzyFor > 0.0f) return KwimboMood::Dizzy;
    if (c->isAiming()) return KwimboMood::Focused;
    if (_airTime > airborneDelay) return KwimboMood::Airborne;
    return KwimboMood::Calm;
}

float KwimboFace::FaceYawTarget(const engine::Camera* camera) const {
    if (!camera) return 0.0f;
    Vector3 toCamera = transform().InverseTransformDirection(camera->transform().position() - transform().position());
    toCamera.y = 0;
    if (toCamera.sqrMagnitude() < 1e-6f) return 0.0f;
    float yaw = std::atan2(toCamera.x, toCamera.z) * engine::Mathf::Rad2Deg;
    // With the camera right behind, keep turning the way the face already leans, not flip-flop.
    if (std::fabs(yaw) > 165.0f && _faceYaw != 0.0f) yaw = std::copysign(std::fabs(yaw), _faceYaw);
    // A round body has no front but its face: turned most of the way to the player while
    // waiting, a three-quarter view with the eyes on the aim while aiming, half-way under way.
    const float share = _mood == KwimboMood::Focused                     ? 0.7f
                        : _mood == KwimboMood::Airborne || _moving ? 0.55f
                                                                         : 0.85f;
    return yaw * share;
}

Vector3 KwimboFace::GazeTarget(const KwimboController* c, const engine::Transform& face) const {
    if (c) {
        if (c->isAiming() && c->input.shotDirection.sqrMagnitude() > 0.0f) return c->input.shotDirection;
        if (const engine::Rigidbody* rb = c->body.Get(); rb && c->isMoving()) {
            const Vector3 v = rb->velocity();
            if (v.sqrMagnitude() > kLookSpeedSqr) return v.normalized();
        }
    }
    // At rest the creature glances about now and then.
    return face.TransformDirection(_glance);
}

void KwimboFace::LateUpdate() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer) return;
    engine::Transform& face = renderer->transform();
    const float dt = engine::Time::deltaTime();
    if (!_controller) _controller = gameObject().GetComponentInParent<KwimboController>();
    const KwimboController* c = _controller.Get();

    _mood = MoodNow(c, dt);
    _moving = c && c->isMoving();
    const float turn = engine::Mathf::DeltaAngle(_faceYaw, FaceYawTarget(ViewingCamera()));
    _faceYaw = engine::Mathf::DeltaAngle(0.0f, _faceYaw + turn * (1.0f - std::exp(-kTurnRate * dt)));
    face.SetLocalPosition(engine::CreatureFaceCentre(radius));
    face.SetLocalRotation(engine::Quaternion::Euler(0, _faceYaw, 0));

    _toGlance -= dt;
    if (_toGlance <= 0.0f) {
        _toGlance = NextRandom(_glanceRng, 1.2f, 3.5f);
        const bool ahead = NextRandom(_glanceRng, 0.0f, 1.0f) < 0.4f;
        _glance = ahead ? Vector3(0, 0, 1)
                        : Vector3(NextRandom(_glanceRng, -0.7f, 0.7f), NextRandom(_glanceRng, -0.25f, 0.35f), 1)
                              .normalized();
    }
    const Vector3 target = GazeTarget(c, face);
    _gaze = Vector3::Lerp(_gaze, target, 1.0f - std::exp(-kGazeRate * dt)).normalized();
    if (_gaze.sqrMagnitude() == 0.0f) _gaze = target;

    _toBlink -= dt;
    if (_blinkTime < 0.0f && _toBlink <= 0.0f) {
        _blinkTime = 0.0f;
        ++_blinks;
        _toBlink = NextRandom(_blinkRng, blinkGapMin, blinkGapMax);
    }
    float open = 1.0f;
    if (_blinkTime >= 0.0f) {
        _blinkTime += dt;
        const float t = _blinkTime / std::max(blinkLength, 1e-3f);
        if (t >= 1.0f)
            _blinkTime = -1.0f;
        else
            open = 1.0f - std::sin(engine::Mathf::PI * t);
    }

    engine::CreatureFacePose pose;
    pose.gaze = face.InverseTransformDirection(_gaze);
    pose.spin = _pose.spin;
    switch (_mood) {
    case KwimboMood::Calm:
        pose.eyeOpen = open;
        break;
    case KwimboMood::Focused:
        pose.eyeOpen = std::min(open, kFocusedOpen);
        pose.mouth = engine::FaceMouth::Flat;
        break;
    case KwimboMood::Airborne:
        pose.eyeOpen = open;
        pose.mouth = engine::FaceMouth::O;
        break;
    case KwimboMood::Dizzy:
        pose.eyes = engine::FaceEyes::Spiral;
        pose.mouth = engine::FaceMouth::Wavy;
        pose.spin = std::fmod(_pose.spin + kSpiralSpeed * dt, 360.0f);
        break;
    case KwimboMood::Happy:
        pose.eyes = engine::FaceEyes::Happy;
        pose.mouth = engine::FaceMouth::Grin;
        break;
    }
    _pose = pose;
    // The smoothed gaze creeps on in the last digits: only a visible change rebuilds the face.
    const bool same = _pose.eyes == _builtPose.eyes && _pose.mouth == _builtPose.mouth &&
                      std::fabs(_pose.eyeOpen - _builtPose.eyeOpen) < 1e-3f &&
                      std::fabs(_pose.spin - _builtPose.spin) < 0.5f &&
                      Vector3::Dot(_pose.gaze, _builtPose.gaze) > 0.99995f;
    if (!_built || !same) {
        engine::BuildCreatureFace(*_mesh, radius, _pose);
        _builtPose = _pose;
        _built = true;
    }
}

} // namespace Pobbin::Game::Kwimbo
