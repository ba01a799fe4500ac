#pragma once
/// A colour ramp over [0, 1]: colour keys at times, linear between them.
#include "engine/math/Color.h"

#include <cstddef>
#include <vector>

namespace Pobbin::Game {

struct GradientColorKey {
    float time = 0; ///< 0..1
    float r = 1, g = 1, b = 1, a = 1;
};

struct ColorGradient {
    /// Keys in ascending time; none reads as white.
    std::vector<GradientColorKey> colorKeys;

    /// The colour at `t`: the first key's colour before it, the last key's after it.
    engine::Color Evaluate(float t) const;
};

} // namespace Pobbin::Game
