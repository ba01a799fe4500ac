/*
 * Turns a pointer pull on the creature into a launch command and draws the aiming indicator.
 * OnPress and OnDrag record the press, the latest position and the aiming flag; CheckAim then runs
 * Aim, which reads them, stores force and direction through SetInput and poses the arrow, marks
 * and path line. OnRelease does no aiming of its own: it compares the stored force with the
 * minimum and throws. CanShot gates all three pointer handlers.
 */
#include "game/characters/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/KwimboControllerInput.h"
#include "game/core/EventsManager.h"
#include "game/core/GameDirector.h"
#include "game/core/GameManager.h"
#include "game/core/GameInfoManager.h"
#include "game/presentation/CameraManager.h"

#include <algorithm>
#include <cmath>

namespace Pobbin::Game::Kwimbo {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kPressRadius = 2.0f;
constexpr float kProbeRadius = 0.25f;
constexpr float kArrowProbeLength = 3.0f;
constexpr float kPathProbeHeight = 2.0f;
// Measured from the raised start, so a probe reaches 4 units below its path point.
constexpr float kPathProbeLength = 6.0f;
constexpr float kPathLift = 0.15f;
constexpr float kPathRise = 0.01f;

struct AimParams {
    float dragDistance = 1;
    float minShootPercent = 0;
};

// Without a GameInfoManager the defaults apply: a pull of one reference pixel is full force, and a
// force above 0 is enough to throw.
AimParams Params() {
    AimParams p;
    if (const GameInfoManager* info = GameInfoManager::instance) {
        p.dragDistance = info->gameplayParams.dragDistance;
        p.minShootPercent = info->gameplayParams.minShootPercent;
    }
    return p;
}

} // namespace

// --- hooks --------------------------------------------------------------------------------------

void PlayerController::OnEnable() {
    KwimboController::OnEnable();
    // The flag pairs each Subscribe with one Unsubscribe, however often the enable and disable
    // hooks run.
    if (_handlersSubscribed) return;
    EventsManager::OnPress.Subscribe(this, &PlayerController::OnPress);
    EventsManager::OnDrag.Subscribe(this, &PlayerController::OnDrag);
    EventsManager::OnRelease.Subscribe(this, &PlayerController::OnRelease);
    _handlersSubscribed = true;
}

void PlayerController::OnDisable() {
    KwimboController::OnDisable();
    if (!_handlersSubscribed) return;
    EventsManager::OnPress.Unsubscribe(this, &PlayerController::OnPress);
    EventsManager::OnDrag.Unsubscribe(this, &PlayerController::OnDrag);
    EventsManager::OnRelease.Unsubscribe(this, &PlayerController::OnRelease);
    _handlersSubscribed = false;
}

void PlayerController::Setup(const engine::Transform& initialPosition) {
    KwimboController::Setup(initialPosition);
    // With both flags down, a finger still held from before is ignored by OnDrag and OnRelease
    // until a new press.
    _onPress = false;
    _kwimboPressed = false;
    // A pull still held when the last round ended was never released into a throw: its
    // command and its indicator must not carry over into this level.
    ShowIndicator(false);
}

void PlayerController::CheckAim() {
    KwimboController::CheckAim();
    if (_isAiming && _kwimboPressed) Aim();
}

// --- pointer ------------------------------------------------------------------------------------

void PlayerController::OnPress(const engine::PointerEventData& pointer) {
    if (!CanShot()) return;
    _onPress = true;
    _clickReference = pointer.pressPosition;
    // Starting both points together makes the pull zero until the first drag arrives.
    _currentClick = pointer.pressPosition;
    _kwimboPressed = PressHitsCreature(pointer.pressPosition);
}

void PlayerController::OnDrag(const engine::PointerEventData& pointer) {
    if (!_onPress || !CanShot()) return;
    if (_kwimboPressed) {
        // Aiming begins with the first drag, not with the press, so a plain tap never shows the
        // indicator.
        _isAiming = true;
        ShowIndicator(true);
    }
    _currentClick = pointer.position;
}

void PlayerController::OnRelease(const engine::PointerEventData& pointer) {
    if (!_onPress || !CanShot()) return;
    _isAiming = false;
    ShowIndicator(false);
    // The force is the one already held in input; the release position is not read. The comparison
    // is strict, so with a minimum of 0 a force of exactly 0 still throws nothing.
    if (input.shotForce > Params().minShootPercent) {
        _onPress = false;
        _kwimboPressed = false;
        ThrowKwimbo();
    }
}

void PlayerController::ShowIndicator(bool show) {
    if (playerAim) playerAim->SetActive(show);
    if (arrowLine) arrowLine->SetEnabled(show);
}

bool PlayerController::PressHitsCreature(engine::Vector2 screen) const {
    const engine::Camera* camera = AimCamera();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    engine::RaycastHit hit;
    // The swept sphere lets a finger that lands a little beside the creature still pick it up. The
    // mask holds one layer, so objects on other layers in front do not block the press.
    return engine::Physics::SphereCast(ray.origin, kPressRadius, ray.direction, hit,
                                       engine::Physics::Infinity, 1 << kPlayerLayer);
}

// --- aim ----------------------------------------------------------------------------------------

engine::Camera* PlayerController::AimCamera() {
    const GameDirector* director = GameDirector::instance;
    const CameraManager* cameras = director ? director->cameraManager.Get() : nullptr;
    if (engine::Camera* camera = cameras ? cameras->mainCamera.Get() : nullptr) return camera;
    return engine::Camera::main();
}

engine::Vector3 PlayerController::AimDirection(engine::Vector2 drag, engine::Vector3 forward,
                                               engine::Vector3 right, engine::Vector3 groundUp) {
    const engine::Vector3 n = engine::Vector3(drag.x, 0, drag.y).normalized();
    const engine::Vector3 v = (-right) * n.x + (-forward) * n.z;
    // Projection lays the direction along the slope but shortens it, hence the second
    // normalisation. A straight-down pull (0, -100) gives n = (0, 0, -1) and so +forward: the
    // throw goes away from the camera.
    return engine::Vector3::ProjectOnPlane(v, groundUp).normalized();
}

float PlayerController::AimYaw(engine::Vector2 drag, engine::Vector3 cameraForward) {
    cameraForward.y = 0;
    const engine::Vector3 f = cameraForward.normalized();
    // The camera's heading and the drag's angle add up to the yaw. For a camera facing +z, a is
    // -90 + 90 = 0; a straight-down pull has b = 90 and yields 0, while a pull to the right has b
    // = 0 and yields -90, wrapped to 270.
    float a = std::atan2(-f.z, f.x) * kRadToDeg + 90;
    if (a < 0) a += 360;
    const float b = std::atan2(-drag.y, drag.x) * kRadToDeg;
    float yaw = a + b - 90;
    if (yaw < 0) yaw += 360;
    return yaw;
}

void PlayerController::Aim() {
    const engine::Camera* camera = AimCamera();
    if (!camera) return;
    const AimParams params = Params();

    const engine::Vector2 d = _currentClick - _clickReference;
    // The full-force pull is authored in reference pixels, so a small window pulls as the phone.
    const float pull = d.magnitude() * GameManager::ReferencePixelsPerScreenPixel();
    const CameraManager* cameras =
        GameDirector::instance ? GameDirector::instance->cameraManager.Get() : nullptr;
    if (!cameras) return;
    const auto [forward, right] = cameras->CameraDirection();
    // Pulls beyond dragDistance add nothing: with 200, a pull of 50 gives 0.25 and one of 300
    // gives 1. A distance of zero or less means full force and avoids the division.
    const float p =
        params.dragDistance > 0 ? std::min(pull, params.dragDistance) / params.dragDistance : 1;
    const engine::Vector3 v = AimDirection(d, forward, right, groundUp());
    SetInput(KwimboControllerInput(p, v));

    const bool strongEnough = input.shotForce > params.minShootPercent;
    // Has to come before arrowHead is read below, since the head turns with this node.
    if (playerAim)
        playerAim->transform().SetLocalRotation(
            engine::Quaternion::Euler(0, AimYaw(d, camera->transform().forward()), 0));
    // Overrides the ShowIndicator(true) of the last drag, so the line stays hidden while the pull
    // is too weak to throw.
    if (arrowLine) arrowLine->SetEnabled(strongEnough);
    const engine::Vector3 arrowTip = GrowArrow(p);
    if (arrowSprite) arrowSprite->color = arrowColor.Evaluate(p);
    // A zero direction has no heading to look along, so the model keeps its last rotation.
    if (fullModel && input.shotDirection.sqrMagnitude() > 0)
        fullModel->transform().SetRotation(
            engine::Quaternion::LookRotation(input.shotDirection, engine::Vector3::up()));

    engine::RaycastHit hit;
    if (playerArrows) {
        const engine::Vector3 head = arrowHead ? arrowHead->transform().position() : transform().position();
        // Marks point at the ground found under the arrow's tip; with nothing within reach they
        // fall back to their parent's orientation.
        if (engine::Physics::SphereCast(head, kProbeRadius, engine::Vector3::down(), hit, kArrowProbeLength,
                                        engine::LayerMask::AllLayers))
            playerArrows->transform().SetRotation(engine::Quaternion::LookRotation(
                hit.point - playerArrows->transform().position(), engine::Vector3::up()));
        else
            playerArrows->transform().SetLocalRotation(engine::Quaternion::identity());
        playerArrows->SetActive(strongEnough);
    }

    // The line never sinks: it rises a little per point and climbs over what lies beneath.
    const engine::Vector3 origin = transform().position();
    const engine::Vector3 head = arrowHead ? arrowHead->transform().position() : origin;
    float h = origin.y + kPathLift;
    for (int i = 0; i < kPathPoints; ++i) {
        // The factor grows to 2 * 15 / 16 = 1.875 at full force, past the head, which is why the
        // lerp is unclamped. Without an arrowHead the points stay above the creature.
        engine::Vector3 point = engine::Vector3::LerpUnclamped(origin, head, 2 * p * i * 0.0625f);
        if (engine::Physics::SphereCast(point + engine::Vector3::up() * kPathProbeHeight, kProbeRadius,
                                        engine::Vector3::down(), hit, kPathProbeLength, collisionsMask))
            h = std::max(hit.point.y + kPathLift, h);
        // Height carries over from point to point: on flat ground level with origin the first
        // point is 0.16 above it and the last 0.31, and after a bump the line keeps the height it
        // gained.
        h += kPathRise;
        point.y = h;
        _path[i] = point;
    }
    if (arrowLine) {
        arrowLine->SetPositions(_path);
        // Dots only beyond the arrow, which already marks the way up to its tip.
        arrowLine->dotStart = (arrowTip - origin).magnitude();
    }
}

engine::Vector3 PlayerController::GrowArrow(float force) {
    engine::SpriteRenderer* arrow = arrowSprite.Get();
    if (!arrow) return transform().position();
    engine::Transform& t = arrow->transform();
    // The authored scale is captured once, before the first resize; reading it on later calls
    // would shrink an already shrunken arrow.
    if (!_arrowScaleKnown) {
        _arrowFullScale = t.localScale();
        _arrowScaleKnown = true;
    }
    // At force 0.5 the arrow has 0.675 of its full length and 0.85 of its full width.
    const float length = engine::Mathf::Lerp(kArrowLeastLength, 1.0f, force);
    const float width = engine::Mathf::Lerp(kArrowLeastWidth, 1.0f, force);
    t.SetLocalScale({_arrowFullScale.x * width, _arrowFullScale.y * length, _arrowFullScale.z});
    if (!arrow->sprite) return t.position();
    const engine::Sprite& s = *arrow->sprite;
    // The sprite's top edge lies (1 - pivot.y) of its height above the pivot, and TransformPoint
    // applies the new scale, so the tip moves out as the pull grows.
    return t.TransformPoint({0, (1 - s.pivot.y) * s.worldSize().y, 0});
}

} // namespace Pobbin::Game::Kwimbo
