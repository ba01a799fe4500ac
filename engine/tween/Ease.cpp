/*
 * Gives callers outside the tween code a compiled entry to the inline curves, and names for them.
 */
#include "engine/tween/Ease.h"

#include "engine/tween/EaseCurves.h"

namespace engine {

float EaseValue(Ease ease, float t) {
    return detail::EaseCurve(ease, t);
}

const char* ToString(Ease ease) {
    // Indexed by the enum's value, so the order must match Ease exactly.
    static constexpr const char* kNames[kEaseCount] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    // A number cast to Ease from outside the enum, such as 40, gives "Unknown".
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "Unknown";
}

} // namespace engine
