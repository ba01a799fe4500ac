#pragma once
/// Double-to-float narrowing without undefined behaviour, shared by the store and the serialiser.
#include <cfloat>
#include <cmath>

namespace engine::detail {

/// Rounds `d` to the nearest float into `out`; false (out untouched) if it would overflow to
/// infinity. NaN and infinities pass through.
inline bool NarrowToFloat(double d, float& out) {
    constexpr double overflow = 0x1.ffffffp127; // halfway between FLT_MAX and 2^128 rounds up
    if (std::isfinite(d) && std::fabs(d) >= overflow) return false;
    out = std::isfinite(d) && std::fabs(d) > FLT_MAX ? (d > 0 ? FLT_MAX : -FLT_MAX) : static_cast<float>(d);
    return true;
}

} // namespace engine::detail
