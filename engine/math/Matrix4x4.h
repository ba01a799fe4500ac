#pragma once
/// 4x4 float matrix, column-major (m[column * 4 + row]), acting on column vectors.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    /// Left-handed perspective projection to OpenGL clip space (z in -1..1); fov in degrees.
    static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix of a camera at `eye` with rotation `rot` (looks along its +Z).
    static Matrix4x4 View(Vector3 eye, Quaternion rot);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;    ///< with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const; ///< affine
    Vector3 MultiplyVector(Vector3 v) const;   ///< rotation and scale only
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

} // namespace engine
