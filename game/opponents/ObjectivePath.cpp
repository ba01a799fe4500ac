/*
 * Measures positions against a polyline and turns distances along it back into points. Set stores
 * the points with their running lengths, and Locate and PointAt both read that table, so the two
 * arrays must keep the same size and change together.
 */
#include "game/opponents/ObjectivePath.h"

#include <algorithm>
#include <limits>

namespace Pobbin::Game::AI {

using engine::Vector3;

void ObjectivePath::Set(std::span<const Vector3> points) {
    _points.assign(points.begin(), points.end());
    _cumulative.assign(_points.size(), 0.0f);
    for (size_t i = 1; i < _points.size(); ++i)
        _cumulative[i] = _cumulative[i - 1] + (_points[i] - _points[i - 1]).magnitude();
}

ObjectivePath::Place ObjectivePath::Locate(Vector3 position) const {
    Place best;
    if (_points.empty()) return best;
    if (_points.size() == 1) {
        const float d = (position - _points[0]).magnitude();
        return {-d, d, _points[0].y - position.y};
    }
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const Vector3 a = _points[i];
        const Vector3 ab = _points[i + 1] - a;
        const float len2 = ab.sqrMagnitude();
        // A leg of zero length takes t = 0 instead of dividing by zero.
        float t = len2 > 0 ? Vector3::Dot(position - a, ab) / len2 : 0.0f;
        // Only the first leg reaches back before the path's start.
        t = std::min(t, 1.0f);
        if (i > 0) t = std::max(t, 0.0f);
        // Progress uses the unclamped t, the distance a clamped one: with points (0,0,0) and
        // (10,0,0), position (-3,4,0) gives t = -0.3, progress -3, offPath 5 and below -4.
        const Vector3 nearest = a + ab * std::max(t, 0.0f);
        const float distance = (position - nearest).magnitude();
        if (distance < bestDistance) {
            bestDistance = distance;
            best.progress = _cumulative[i] + t * (_cumulative[i + 1] - _cumulative[i]);
            best.offPath = distance;
            best.below = nearest.y - position.y;
        }
    }
    return best;
}

Vector3 ObjectivePath::PointAt(float progress) const {
    if (_points.empty()) return Vector3::zero();
    if (progress <= 0 || _points.size() == 1) return _points.front();
    for (size_t i = 0; i + 1 < _points.size(); ++i) {
        const float a = _cumulative[i], b = _cumulative[i + 1];
        if (progress <= b) {
            // With running lengths 0, 5, 15, progress 7 falls in the second leg at t = 2 / 10 =
            // 0.2.
            const float t = b > a ? (progress - a) / (b - a) : 1.0f;
            return _points[i] + (_points[i + 1] - _points[i]) * t;
        }
    }
    return _points.back();
}

} // namespace Pobbin::Game::AI
