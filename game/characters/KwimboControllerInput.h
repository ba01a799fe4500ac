#pragma once
/// A throw command: how hard (a fraction of the maximum launch speed) and where to.
#include "engine/math/Vector3.h"

#include <algorithm>

namespace Pobbin::Game::Kwimbo {

struct KwimboControllerInput {
    /// Fraction of the maximum launch speed, 0 to 1.
    float shotForce = 0.0f;
    /// Unit launch direction in world space; the zero vector when there is none.
    engine::Vector3 shotDirection;

    KwimboControllerInput() = default;
    /// The force is clamped to [0, 1]; the direction is normalised (a vector too short to
    /// normalise becomes the zero vector).
    KwimboControllerInput(float force, engine::Vector3 direction)
        : shotForce(std::clamp(force, 0.0f, 1.0f)), shotDirection(direction.normalized()) {}

    /// No throw: force 0, zero direction.
    static KwimboControllerInput None() { return {}; }
};

} // namespace Pobbin::Game::Kwimbo
