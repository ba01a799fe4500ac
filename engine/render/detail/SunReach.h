#pragma once
// Internal: whether the sun can show in a view at all, as the sky's disc and glow or as the
// water's glint. A part the view cannot reach is compiled out of the frame's programs; a
// software rasteriser would otherwise pay for it on every pixel.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"

namespace engine::detail {

/// Beyond this angle from the sun (radians) the sky's glow (0.18 cos^12) adds under a quarter of
/// a colour level, so the sky leaves the sun out of a view that lies wholly beyond it.
inline constexpr float kSunGlowReach = 0.8763f; // acos(0.64): 0.64^12 * 0.18 < 1/1024

/// The water's glint shows where its normal is within this angle of the half-way vector between
/// the view and the sun (its smoothstep starts at a cosine of 0.97).
inline constexpr float kGlintEdge = 0.2456f; // acos(0.97)
/// The steepest tilt of the water's normal from straight up, radians, with a margin: its vertex
/// waves slope by at most 0.071 along x (0.07 * 0.55 + 0.025 * 1.3) and 0.0745 along z
/// (0.06 * 0.7 + 0.025 * 1.3), a tilt of atan(0.103) = 0.103.
inline constexpr float kWaterTilt = 0.12f;

/// The unit view direction from `eye` through the screen point `p` (normalised device
/// coordinates), given the inverse of the view-projection matrix.
Vector3 ViewDirection(const Matrix4x4& inverseViewProjection, Vector3 eye, Vector2 p);

/// Whether any part of the view of `viewProjection` from `eye` lies within `kSunGlowReach` of the
/// sun, whose light travels along `sunDirection` (unit length).
bool SunGlowInView(const Matrix4x4& viewProjection, Vector3 eye, Vector3 sunDirection);

/// Whether the water can glint anywhere in the view: some view direction, mirrored in level
/// water, passes within 2 * (kWaterTilt + kGlintEdge) of the sun (a normal tilted by t turns the
/// mirrored ray by up to 2t, and the half-way vector's offset e by up to 2e).
bool SunGlintInView(const Matrix4x4& viewProjection, Vector3 eye, Vector3 sunDirection);

} // namespace engine::detail
