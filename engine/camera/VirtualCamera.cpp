/*
 * Works out a camera's pose on each update and keeps the list from which the winning camera is
 * picked. Enabling a camera stamps it, drops its damping history and registers it; disabling takes
 * it off the list. An update chooses a target position, damps it, may shorten it towards the
 * look-at point, and only then aims, because the aim depends on where the camera ended up. The
 * damped position is stored apart from the final pose, and _hasState decides whether an update
 * blends from the last one or snaps.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/DollyPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Share of the remaining gap to close in `dt` so that 1% of it is left after `damping` seconds.
float DampFactor(float damping, float dt) {
    // Zero damping must leave here, since the formula below divides by it.
    if (damping <= 0.0f) return 1.0f;
    constexpr float kLogResidual = 4.605170186f; // ln(100)
    // With damping 0.5 and dt 0.25 the exponent is about -2.303, so 0.9 of the gap closes; a
    // second such step leaves 0.1 * 0.1 = 1%. For a fixed target the result therefore doesn't
    // depend on how the time is split into frames.
    return 1.0f - std::exp(-kLogResidual * dt / damping);
}
} // namespace

Transform* VirtualCamera::follow() const {
    GameObject* go = _follow.Get();
    return go ? &go->transform() : nullptr;
}
void VirtualCamera::SetFollow(Transform* target) {
    _follow = target ? &target->gameObject() : nullptr;
}
Transform* VirtualCamera::lookAt() const {
    GameObject* go = _lookAt.Get();
    return go ? &go->transform() : nullptr;
}
void VirtualCamera::SetLookAt(Transform* target) {
    _lookAt = target ? &target->gameObject() : nullptr;
}

bool VirtualCamera::isLive() const {
    // Looks the registry up without adding it, so asking never creates one.
    const VirtualCameraRegistry* r = world().GetSystem<VirtualCameraRegistry>();
    return r && r->live == this;
}

void VirtualCamera::UpdateCameraState(float dt) {
    Transform& own = transform();
    Vector3 target = own.position();
    if (const TrackedDolly* dolly = GetComponent<TrackedDolly>(); dolly && dolly->path())
        target = dolly->EvaluatePosition();
    else if (const Transform* f = follow())
        target = f->position() + followOffset;

    CameraState next;
    next.fieldOfView = fieldOfView;
    // Damping runs on the unobstructed position, so a pull-in never slows the way back out.
    _freePosition =
        _hasState ? Vector3::LerpUnclamped(_freePosition, target, DampFactor(followDamping, dt)) : target;
    next.position = avoidObstacles.enabled ? AvoidObstacles(_freePosition, dt) : _freePosition;

    Quaternion rotation = own.rotation();
    if (const Transform* l = lookAt()) {
        // A camera pulled in towards its target looks that much nearer the target itself.
        const Vector3 dir = l->position() + lookAtOffset * _lookScale - next.position;
        // Within about 0.01 mm of the aim point there is no usable direction, so the transform's
        // own rotation stays the goal.
        if (dir.sqrMagnitude() > 1e-10f) rotation = Quaternion::LookRotation(dir, Vector3::up());
        if (_hasState) rotation = Quaternion::Slerp(_state.rotation, rotation, DampFactor(lookAtDamping, dt));
    }
    next.rotation = rotation;
    // Replaced only after the Slerp above has read the previous rotation from it.
    _state = next;
    _hasState = true;
    own.SetPositionAndRotation(next.position, next.rotation);
}

Vector3 VirtualCamera::AvoidObstacles(Vector3 wanted, float dt) {
    _pullIn = 0.0f;
    _lookScale = 1.0f;
    const Transform* l = lookAt();
    if (!l) return wanted;
    const Vector3 from = l->position();
    const Vector3 toCamera = wanted - from;
    const float distance = toCamera.magnitude();
    if (distance < 1e-4f) return wanted;
    const Vector3 direction = toCamera / distance;
    float clear = distance;
    // Kept within 0 to distance, so the sweep neither starts beyond the camera nor gets a negative
    // length.
    const float skip = std::min(std::max(avoidObstacles.ignoreNear, 0.0f), distance);
    RaycastHit hit;
    if (Physics::SphereCast(from + direction * skip, avoidObstacles.radius, direction, hit, distance - skip,
                            avoidObstacles.layerMask, QueryTriggerInteraction::Ignore))
        clear = skip + std::max(hit.distance, 0.0f);
    // In at once, out softly: an obstacle is never in front, and leaving it never jolts.
    if (!_hasState || clear <= _clearDistance)
        _clearDistance = clear;
    else
        _clearDistance += (clear - _clearDistance) * DampFactor(avoidObstacles.returnDamping, dt);
    // With distance 5 and ignoreNear 1.2, a hit 1.3 along the sweep gives clear = 2.5. The camera
    // then sits 2.5 from the target, _pullIn is 2.5 and _lookScale 0.5, which halves lookAtOffset
    // in the caller.
    const float used = std::min(distance, _clearDistance);
    _pullIn = distance - used;
    _lookScale = used / distance;
    return from + direction * used;
}

void VirtualCamera::OnEnable() {
    auto& reg = world().GetOrAddSystem<VirtualCameraRegistry>();
    // A fresh stamp on each activation puts a re-enabled camera ahead of others with equal
    // priority.
    _activation = reg.NextStamp();
    _hasState = false;
    reg.Add(*this);
}

void VirtualCamera::OnDisable() {
    if (auto* reg = world().GetSystem<VirtualCameraRegistry>()) reg->Remove(*this);
}

void VirtualCameraRegistry::Add(VirtualCamera& c) {
    if (std::find(_active.begin(), _active.end(), &c) == _active.end()) _active.push_back(&c);
}

void VirtualCameraRegistry::Remove(VirtualCamera& c) {
    _active.erase(std::remove(_active.begin(), _active.end(), &c), _active.end());
    // Cleared so that the registry doesn't go on pointing at a camera that has left the list.
    if (live == &c) live = nullptr;
}

VirtualCamera* VirtualCameraRegistry::Best() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : _active)
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationStamp() > best->activationStamp()))
            best = c;
    return best;
}

} // namespace engine
