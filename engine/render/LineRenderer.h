#pragma once
/// A camera-facing ribbon through a list of points (the aim path line), or a row of
/// camera-facing dots along them when `dotSpacing` is set.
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
    /// Metres between the centres of dots along the line; 0 draws one solid ribbon. A dot is a
    /// square of the line's width there, showing the material's texture (a round dot picture).
    float dotSpacing = 0;
    /// Metres along the line before the first dot, to leave room for what starts the line.
    float dotStart = 0;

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
