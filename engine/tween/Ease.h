#pragma once
/// Easing curves: how a tween's progress (0 at its start, 1 at its end) is shaped over time.
#include <cstdint>

namespace engine {

/// The standard curves. `In` accelerates from the start, `Out` decelerates into the end,
/// `InOut` does both. Back and elastic overshoot; bounce rebounds off the end value.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of values of `Ease`, for tables that cover every curve.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The curve's value at normalised time `t` (0..1; values outside are not clamped).
/// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1.
float EaseValue(Ease ease, float t);

/// The curve's name as written in code ("OutQuad").
const char* ToString(Ease ease);

} // namespace engine
