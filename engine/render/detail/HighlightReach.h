#pragma once
// Internal: whether the toon surface's crisp highlight can show on flat faces of one normal. A
// face that cannot catch it from the camera draws without it: a software rasteriser would
// otherwise pay for the highlight on every one of its pixels.
#include "engine/math/Vector3.h"

namespace engine::detail {

/// The highlight starts where a face's normal is within this angle of the half-way vector
/// between the view and the sun (its smoothstep starts at a cosine of 0.955).
inline constexpr float kHighlightEdge = 0.3011f; // acos(0.955)
/// The highlight is scaled by full light, which is 0 up to this cosine between a face's normal
/// and the direction towards the sun.
inline constexpr float kFullLightStart = 0.30f;

/// Whether flat faces of world normal `n` (unit), lying within the sphere `centre`, `radius`,
/// can show the highlight to `eye` under light travelling along `sunDirection` (unit). The
/// half-way vector lies within e of the normal only where the view lies within 2e of the sun
/// mirrored in the face; from points within the sphere the view spreads by asin(radius /
/// distance).
bool HighlightInReach(Vector3 n, Vector3 centre, float radius, Vector3 eye, Vector3 sunDirection);

} // namespace engine::detail
