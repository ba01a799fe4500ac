#pragma once
/// A virtual camera: a candidate view the CameraBrain can make live.
///
/// Active (enabled, object active) virtual cameras compete: the highest `priority` wins, and
/// among equals the one activated last. Switching the live camera makes the brain blend to it.
/// Each frame the live candidates work out their pose: position from a TrackedDolly on the same
/// object, else from the `follow` target plus `followOffset`, else their own transform; rotation
/// looking at the `lookAt` target (plus `lookAtOffset`), else their own transform's. Damping is
/// the time in seconds after which only 1% of a gap to the target remains (0: none). The pose is
/// written back to the virtual camera's own transform.
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/WorldSystem.h"

#include <cstdint>
#include <vector>

namespace engine {

class Transform;
class GameObject;
class VirtualCamera;

class VirtualCamera final : public Component {
public:
    int priority = 10;
    Vector3 followOffset;       ///< world space, metres
    float followDamping = 0.0f; ///< seconds
    /// World space, metres; scaled down as obstacle avoidance pulls the camera in, so a close
    /// camera still has its target in view.
    Vector3 lookAtOffset;
    float lookAtDamping = 0.0f; ///< seconds
    float fieldOfView = 60.0f;  ///< degrees, vertical

    /// Keeps the line of sight to the `lookAt` target clear. A sphere of `radius` metres is swept
    /// from the target towards the camera; when it meets a collider on a layer in `layerMask`
    /// (triggers never count) the camera moves in along that line to where the sphere stopped,
    /// at once, and eases back out over `returnDamping` seconds once the way is clear, so a wall
    /// passing behind the target never hides it and never makes the view jump outwards.
    struct ObstacleAvoidance {
        bool enabled = false;
        float radius = 0.3f; ///< about the near plane, so no wall is cut open
        int layerMask = ~(1 << 2);
        float returnDamping = 0.6f;
        /// Metres next to the target where nothing counts: a kerb the target rests against
        /// would otherwise pull the camera in to within arm's length.
        float ignoreNear = 1.2f;
    };
    ObstacleAvoidance avoidObstacles;

    /// Targets, held as checked references: a destroyed target reads as none.
    Transform* follow() const;
    void SetFollow(Transform* target);
    Transform* lookAt() const;
    void SetLookAt(Transform* target);

    /// How far the camera was pulled in towards its target in the last update, metres (0: not).
    float obstaclePullIn() const { return _pullIn; }
    /// The pose worked out in the last update.
    const CameraState& state() const { return _state; }
    /// The brain's current choice, and whether it is blending into or out of it.
    bool isLive() const;
    /// Order of activation (higher: activated later).
    uint64_t activationStamp() const { return _activation; }

    /// Works out the pose for a frame of `deltaTime` seconds (called by the brain). The first
    /// update after activation snaps to the targets, with no damping.
    void UpdateCameraState(float deltaTime);
    /// Drops the damping history: the next update snaps to the targets.
    void PreviousStateIsValid(bool valid) { _hasState = valid; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 AvoidObstacles(Vector3 wanted, float deltaTime);
    Ref<GameObject> _follow, _lookAt;
    CameraState _state;
    Vector3 _freePosition; ///< the damped position before any pull-in
    /// Distance from the look-at point the camera may be at; eases out after a pull-in.
    float _clearDistance = 0.0f;
    float _pullIn = 0.0f;
    float _lookScale = 1.0f; ///< share of lookAtOffset in use: less as the camera is pulled in
    bool _hasState = false;
    uint64_t _activation = 0;
};

/// The world's list of active virtual cameras (added on demand; no per-frame work of its own).
class VirtualCameraRegistry final : public WorldSystem {
public:
    void Add(VirtualCamera& c);
    void Remove(VirtualCamera& c);
    const std::vector<VirtualCamera*>& active() const { return _active; }
    /// Highest priority, then latest activation; null when none is active.
    VirtualCamera* Best() const;
    uint64_t NextStamp() { return ++_stamp; }
    /// The brain currently showing cameras of this world (for isLive).
    const VirtualCamera* live = nullptr;

private:
    std::vector<VirtualCamera*> _active;
    uint64_t _stamp = 0;
};

} // namespace engine
