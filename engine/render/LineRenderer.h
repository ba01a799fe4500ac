#pragma once
/// A camera-facing ribbon through a list of points (the aim path line).
///
/// The point list keeps its capacity: setting the same number of points every frame
/// allocates nothing.
#include "engine/render/Renderer.h"

#include <span>
#include <vector>

namespace engine {

class LineRenderer final : public Renderer {
public:
    LineRenderer();

    float startWidth = 0.1f; ///< metres
    float endWidth = 0.1f;   ///< metres
    Color startColor = Color::white();
    Color endColor = Color::white();
    /// Points are world positions; false: local to the transform.
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(_points.size()); }
    void SetPositionCount(int count);
    /// Ignored outside 0..positionCount-1.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    /// Replaces every point (the count becomes points.size()).
    void SetPositions(std::span<const Vector3> points);
    std::span<const Vector3> positions() const { return _points; }

private:
    std::vector<Vector3> _points;
};

} // namespace engine
