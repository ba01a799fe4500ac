/*
 * Evaluates a colour ramp by scanning the keys in order for the pair that encloses the requested
 * time.
 */
#include "game/core/ColorGradient.h"

namespace Pobbin::Game {

namespace {
engine::Color ToColor(const GradientColorKey& k) {
    return {k.r, k.g, k.b, k.a};
}
} // namespace

engine::Color ColorGradient::Evaluate(float t) const {
    if (colorKeys.empty()) return engine::Color::white();
    if (t <= colorKeys.front().time) return ToColor(colorKeys.front());
    for (std::size_t i = 1; i < colorKeys.size(); ++i) {
        const GradientColorKey& a = colorKeys[i - 1];
        const GradientColorKey& b = colorKeys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            // The earlier tests leave t past a.time, so f stays within 0..1; keys at 0.2 and 0.6
            // with t = 0.3 give 0.25.
            const float f = span > 0 ? (t - a.time) / span : 1.0f;
            return engine::Color::LerpUnclamped(ToColor(a), ToColor(b), f);
        }
    }
    return ToColor(colorKeys.back());
}

} // namespace Pobbin::Game
