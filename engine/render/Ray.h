#pragma once
/// A half-line: origin and unit direction (world space, metres).
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
