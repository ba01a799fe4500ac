#pragma once
/// Colours from their HTML notation.
#include "engine/math/Color.h"

#include <string_view>

namespace engine {

class ColorUtility {
public:
    ColorUtility() = delete;

    /// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case; alpha 1 when
    /// not given) or one of the colour names red, cyan, blue, darkblue, lightblue, purple, yellow,
    /// lime, fuchsia, white, silver, grey, black, orange, brown, maroon, green, olive, navy, teal,
    /// aqua, magenta (in any case). On failure returns false and leaves `color` unchanged.
    static bool TryParseHtmlString(std::string_view text, Color& color);
};

} // namespace engine
