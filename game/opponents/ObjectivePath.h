#pragma once
/// A level's objective points read as one path towards the goal: where a position lies along it
/// (progress, metres from the first point, negative before it) and how far off it.
#include "engine/math/Vector3.h"

#include <span>
#include <vector>

namespace Pobbin::Game::AI {

class ObjectivePath {
public:
    struct Place {
        /// Metres along the path to the nearest point on it; before the first point this is
        /// minus the distance to it along the first leg.
        float progress = 0;
        /// Metres from the nearest point on the path.
        float offPath = 0;
        /// Metres the position lies below that nearest point (negative: above).
        float below = 0;
    };

    ObjectivePath() = default;
    explicit ObjectivePath(std::span<const engine::Vector3> points) { Set(points); }
    void Set(std::span<const engine::Vector3> points);

    bool empty() const { return _points.empty(); }
    /// Metres from the first point to the last.
    float length() const { return _cumulative.empty() ? 0 : _cumulative.back(); }
    Place Locate(engine::Vector3 position) const;
    /// The point `progress` metres along the path, clamped to its ends.
    engine::Vector3 PointAt(float progress) const;

private:
    std::vector<engine::Vector3> _points;
    std::vector<float> _cumulative; ///< metres from the first point to point i
};

} // namespace Pobbin::Game::AI
