#pragma once
/// A smooth path through way points (a Catmull-Rom curve through each of them), for cameras
/// on a tracked dolly. Way points are local to the path object's transform.
///
/// Path positions are in path units: way point i sits at position i, so a path of n points
/// runs from 0 to n - 1 (to n when looped). Positions outside are clamped (wrapped if looped).
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <span>
#include <vector>

namespace engine {

class DollyPath final : public Component {
public:
    struct Waypoint {
        Vector3 position; ///< local to the path's transform, metres
        float roll = 0;   ///< degrees about the path's direction
    };

    /// Ends join and the path runs on from the last point back to the first.
    bool looped = false;

    void SetWaypoints(std::span<const Waypoint> points);
    void SetWaypoints(std::span<const Vector3> points);
    std::span<const Waypoint> waypoints() const { return _points; }

    float minPosition() const { return 0.0f; }
    float maxPosition() const;
    /// Clamps (or wraps, if looped) a position into the path.
    float ClampPosition(float position) const;

    /// World position at a path position (the transform's position when there are no points).
    Vector3 EvaluatePosition(float position) const;
    /// World direction of travel at a path position (unit; forward when undefined).
    Vector3 EvaluateTangent(float position) const;
    /// Looking along the path, rolled by the way points' roll.
    Quaternion EvaluateOrientation(float position) const;

    /// Length of the whole path in metres (of the local curve, before the transform's scale).
    float PathLength() const;
    /// Metres along the path from its start to `position`, and back.
    float ToDistance(float position) const;
    float FromDistance(float distance) const;

private:
    Vector3 LocalPosition(float position) const;
    void BuildDistanceTable() const;
    std::vector<Waypoint> _points;
    mutable std::vector<float> _distances; ///< cumulative metres at each sample
    mutable bool _distancesValid = false;
    static constexpr int kSamplesPerSegment = 32;
};

/// Units in which a tracked dolly's path position is measured.
enum class PathUnits { PathUnits, Distance, Normalized };

/// Puts the virtual camera of the same object on a DollyPath at `pathPosition`.
class TrackedDolly final : public Component {
public:
    DollyPath* path() const;
    void SetPath(DollyPath* path);
    float pathPosition = 0;
    PathUnits positionUnits = PathUnits::PathUnits;
    /// Added to the path point, in world space (metres).
    Vector3 pathOffset;

    /// World position of the camera for the current path position; null path: the object's position.
    Vector3 EvaluatePosition() const;

private:
    Ref<DollyPath> _path;
};

} // namespace engine
