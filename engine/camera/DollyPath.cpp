/*
 * Evaluates a smooth curve through waypoints and places a dolly on it. A path position counts
 * waypoints: 1.5 is halfway in parameter, not in length, between the second and third. The curve
 * and its distance table are computed in the path's local space, and EvaluatePosition takes the
 * point to world space. The table is built when a distance is first asked for and marked stale by
 * SetWaypoints. TrackedDolly converts its own units to a path position before evaluating.
 */
#include "engine/camera/DollyPath.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- path -----------------------------------------------------------------------------------

void DollyPath::SetWaypoints(std::span<const Waypoint> points) {
    _points.assign(points.begin(), points.end());
    _distancesValid = false;
}

void DollyPath::SetWaypoints(std::span<const Vector3> points) {
    _points.clear();
    for (const Vector3& p : points)
        _points.push_back({p, 0.0f});
    _distancesValid = false;
}

float DollyPath::maxPosition() const {
    if (_points.empty()) return 0.0f;
    const int n = static_cast<int>(_points.size());
    // A loop has one more segment, from the last point back to the first: four points give 4
    // looped and 3 open.
    return static_cast<float>(looped ? n : n - 1);
}

float DollyPath::ClampPosition(float position) const {
    const float maxPos = maxPosition();
    // With no points, or one on an open path, the range is empty and there is nothing to wrap or
    // clamp.
    if (maxPos <= 0.0f) return 0.0f;
    if (looped) return Mathf::Repeat(position, maxPos);
    return Mathf::Clamp(position, 0.0f, maxPos);
}

// Uniform Catmull-Rom: passes through every point, with tangents from the neighbours (the end
// points repeat, unless looped).
Vector3 DollyPath::LocalPosition(float position) const {
    const int n = static_cast<int>(_points.size());
    if (n == 0) return {};
    if (n == 1) return _points[0].position;
    position = ClampPosition(position);
    int seg = static_cast<int>(std::floor(position));
    const int segments = looped ? n : n - 1;
    // At the end of an open path the floor names a segment that doesn't exist. With four points,
    // position 3 becomes segment 2 with t = 1, which is the last point.
    seg = std::clamp(seg, 0, segments - 1);
    const float t = position - static_cast<float>(seg);
    auto at = [&](int i) {
        if (looped) return _points[((i % n) + n) % n].position;
        return _points[std::clamp(i, 0, n - 1)].position;
    };
    const Vector3 p0 = at(seg - 1), p1 = at(seg), p2 = at(seg + 1), p3 = at(seg + 2);
    const float t2 = t * t, t3 = t2 * t;
    // At t = 0 the sum reduces to p1 and at t = 1 to p2, so neighbouring segments meet at their
    // shared point.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

Vector3 DollyPath::EvaluatePosition(float position) const {
    if (_points.empty()) return transform().position();
    return transform().TransformPoint(LocalPosition(position));
}

Vector3 DollyPath::EvaluateTangent(float position) const {
    constexpr float h = 1e-3f;
    // Takes the direction from two points just either side. On an open path the ends are clamped,
    // so there the difference is one-sided; a loop needs no clamp because EvaluatePosition wraps.
    const float a = looped ? position - h : std::max(ClampPosition(position) - h, minPosition());
    const float b = looped ? position + h : std::min(ClampPosition(position) + h, maxPosition());
    const Vector3 d = EvaluatePosition(b) - EvaluatePosition(a);
    // Coinciding points give almost no difference and so no usable direction; the path object's
    // forward stands in.
    return d.sqrMagnitude() > 1e-12f ? d.normalized() : transform().forward();
}

Quaternion DollyPath::EvaluateOrientation(float position) const {
    float roll = 0;
    if (!_points.empty()) {
        const float p = ClampPosition(position);
        const int n = static_cast<int>(_points.size());
        const int i = static_cast<int>(std::floor(p));
        const float f = p - i;
        roll = Mathf::Lerp(_points[i % n].roll, _points[(i + 1) % n].roll, f);
        // The wrapped index would pair the last point of an open path with the first, so its own
        // roll is taken instead.
        if (!looped && i >= n - 1) roll = _points[n - 1].roll;
    }
    return Quaternion::LookRotation(EvaluateTangent(position)) *
           Quaternion::AngleAxis(roll, Vector3::forward());
}

void DollyPath::BuildDistanceTable() const {
    // Entry i holds the length up to position i / kSamplesPerSegment, summed from short straight
    // chords. Lengths never decrease along the table, which the binary search in FromDistance
    // depends on.
    const int samples = static_cast<int>(maxPosition() * kSamplesPerSegment);
    _distances.assign(static_cast<size_t>(samples) + 1, 0.0f);
    Vector3 prev = LocalPosition(0.0f);
    for (int i = 1; i <= samples; ++i) {
        const Vector3 p = LocalPosition(static_cast<float>(i) / kSamplesPerSegment);
        _distances[i] = _distances[i - 1] + (p - prev).magnitude();
        prev = p;
    }
    _distancesValid = true;
}

float DollyPath::PathLength() const {
    if (_points.size() < 2) return 0.0f;
    if (!_distancesValid) BuildDistanceTable();
    return _distances.back();
}

float DollyPath::ToDistance(float position) const {
    if (_points.size() < 2) return 0.0f;
    if (!_distancesValid) BuildDistanceTable();
    const float s = ClampPosition(position) * kSamplesPerSegment;
    const size_t i = std::min(static_cast<size_t>(s), _distances.size() - 1);
    // The last entry has no successor to interpolate with.
    if (i + 1 >= _distances.size()) return _distances.back();
    return Mathf::LerpUnclamped(_distances[i], _distances[i + 1], s - static_cast<float>(i));
}

float DollyPath::FromDistance(float distance) const {
    if (_points.size() < 2) return 0.0f;
    if (!_distancesValid) BuildDistanceTable();
    const float length = _distances.back();
    if (looped && length > 0) distance = Mathf::Repeat(distance, length);
    distance = Mathf::Clamp(distance, 0.0f, length);
    // Finds the first entry not below the distance; the one before it starts the span. With
    // entries 0, 2, 5 and a distance of 3, i is 1 and f is 1/3, so the result is 1.33 samples
    // along.
    const auto it = std::lower_bound(_distances.begin(), _distances.end(), distance);
    // A distance of 0 matches the first entry, which has none before it.
    if (it == _distances.begin()) return 0.0f;
    const size_t i = static_cast<size_t>(it - _distances.begin()) - 1;
    const float span = _distances[i + 1] - _distances[i];
    const float f = span > 0 ? (distance - _distances[i]) / span : 0.0f;
    return (static_cast<float>(i) + f) / kSamplesPerSegment;
}

// --- tracked dolly --------------------------------------------------------------------------

DollyPath* TrackedDolly::path() const {
    return _path.Get();
}

void TrackedDolly::SetPath(DollyPath* path) {
    _path = path;
}

Vector3 TrackedDolly::EvaluatePosition() const {
    const DollyPath* p = _path.Get();
    if (!p) return transform().position();
    float pos = pathPosition;
    // Any other unit uses pathPosition as it is, counted in waypoints. Normalized is a share of
    // that count, not of the length: 0.5 on an open path of five points is the third point,
    // however far apart they lie.
    if (positionUnits == PathUnits::Distance)
        pos = p->FromDistance(pathPosition);
    else if (positionUnits == PathUnits::Normalized)
        pos = pathPosition * p->maxPosition();
    // Added after the point is in world space, so the offset doesn't turn with the path.
    return p->EvaluatePosition(pos) + pathOffset;
}

} // namespace engine
