#pragma once
/// A policy's answer: force fraction and launch direction.
#include "engine/math/Vector3.h"

namespace Pobbin::Game::AI {

struct KwimboAIOutputData {
    /// Fraction of the maximum launch speed, 0..1.
    float shotForce = 0;
    /// Unit world direction, or the zero vector.
    engine::Vector3 shotDirection;

    KwimboAIOutputData() = default;
    /// Clamps the force to [0, 1] and normalises the direction (too short: the zero vector).
    KwimboAIOutputData(float force, engine::Vector3 direction)
        : shotForce(force < 0 ? 0 : (force > 1 ? 1 : (force == force ? force : 0))),
          shotDirection(direction.normalized()) {}
    /// Force 0 and the zero vector: no launch.
    static KwimboAIOutputData None() { return {}; }
};

} // namespace Pobbin::Game::AI
