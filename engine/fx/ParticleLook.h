#pragma once
/// How an effect's particles look and move, as one value: an effect is configured by applying
/// a named look instead of setting each field of its ParticleSystem. Defaults match the system's.
#include "engine/math/Color.h"

namespace engine {

struct ParticleLook {
    float rateOverTime = 10.0f; ///< particles per second while emitting
    int burstCount = 0;         ///< particles at once on Play
    float startSpeed = 1.0f;    ///< world units per second
    float spreadAngle = 25.0f;  ///< half-angle of the cone, degrees
    float gravityModifier = 0.0f;
    float startSize = 0.2f, endSize = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    bool round = false; ///< soft round drops instead of flat squares
};

} // namespace engine
