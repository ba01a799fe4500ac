/*
 * Turns a tween's progress t into an eased value without keeping any state. EaseCurve answers the
 * two exact ends itself and passes every other t to EaseShape, which picks the formula by curve.
 * The three bounce curves all go through OutBounce, flipped or halved as needed. Nothing clamps t
 * in general, so values outside 0..1 run through the formulas, except where a curve guards its own
 * ends.
 */
#pragma once
// The easing formulas, in a header so the tween update can inline them. Not for game code:
// use EaseValue from Ease.h.
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace detail {

constexpr float kEasePi = 3.14159265358979323846f;
constexpr float kEaseBack = 1.70158f; // overshoot of the back curves (about 10 %)
constexpr float kEaseBackInOut = kEaseBack * 1.525f;
constexpr float kEaseElastic = 2.0f * kEasePi / 3.0f;      // period 0.3
constexpr float kEaseElasticInOut = 2.0f * kEasePi / 4.5f; // period 0.45

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1. The first ends at t = 1/2.75, where n * t * t = 7.5625 / 7.5625 = 1; the
// second starts there at 7.5625 * (0.5/2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

/// The closed form of a curve, which may miss the endpoints by an ulp; EaseCurve lands on them.
[[gnu::always_inline]] inline float EaseShape(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        // Past the end the guard holds the value at 1, where the cosine form would go on rising.
        return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kEasePi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kEasePi * 0.5f);
    case Ease::InOutSine:
        return t >= 1.0f ? 1.0f : -(std::cos(kEasePi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // The second half is the first one turned about (0.5, 0.5): t = 0.25 gives 0.125 and t =
        // 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) * 0.5f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        // The factor makes the halves meet at 0.5: 4 * 0.5^3 = 0.5, as do 8 and 16 for the quartic
        // and quintic.
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.0f * t * t * t * t;
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * u * u * 0.5f;
    }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16.0f * t * t * t * t * t;
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * u * u * u * 0.5f;
    }
    case Ease::InExpo:
        // Without the guard the curve would start at 2^-10, about 0.001, instead of 0.
        return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
        // The fmax keeps the root's operand from going negative, which would give NaN: t = 1.2
        // makes it -0.44, so the result stays at 1.
        return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
        return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
        if (t < 0.5f) return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) * 0.5f;
        return (std::sqrt(std::fmax(0.0f, 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f))) + 1.0f) * 0.5f;
    case Ease::InBack:
        // The squared term wins early on, so the value dips below 0 first: t = 0.5 gives about
        // 0.338 - 0.425 = -0.088.
        return (kEaseBack + 1.0f) * t * t * t - kEaseBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (kEaseBack + 1.0f) * u * u * u + kEaseBack * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((kEaseBackInOut + 1.0f) * u - kEaseBackInOut) * 0.5f;
        }
        // Here u runs from -1 to 0; at u = -1 the bracket is -1, giving (-1 + 2) * 0.5 = 0.5,
        // where the first half ends.
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((kEaseBackInOut + 1.0f) * u + kEaseBackInOut) + 2.0f) * 0.5f;
    }
    case Ease::InElastic:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        // The offset 10.75 puts the sine at -1 when t nears 1, so the growing swing arrives at 1.
        return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kEaseElastic);
    case Ease::OutElastic:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kEaseElastic) + 1.0f;
    case Ease::InOutElastic:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        if (t < 0.5f)
            return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kEaseElasticInOut)) *
                   0.5f;
        return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kEaseElasticInOut) * 0.5f +
               1.0f;
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half squeezes a whole bounce into half the time and height: t = 0.25 gives (1 -
        // OutBounce(0.5)) * 0.5 = (1 - 0.765625) * 0.5, about 0.117.
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value that is no enumerator, which then behaves as Linear.
    return t;
}

/// The curves, inlined into the tween update; EaseValue is the public form.
[[gnu::always_inline]] inline float EaseCurve(Ease ease, float t) {
    // The closed forms miss the endpoints by an ulp for some curves; a tween must land exactly.
    if (t == 0.0f) return 0.0f;
    // Only the exact ends are caught: t = 2 with OutCubic still reaches the formula and gives 2.
    if (t == 1.0f) return 1.0f;
    return EaseShape(ease, t);
}

} // namespace detail

} // namespace engine
