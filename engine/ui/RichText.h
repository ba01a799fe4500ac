#pragma once
/// The rich-text markup of UI labels: `<color=#RRGGBB>` (or `#RRGGBBAA`, or a few colour
/// names) ... `</color>`, nestable, and `<b>`/`<i>` (removed; the font has one face). Anything
/// that is not one of these tags is kept as written, so "a < b" reads as it is.
#include "engine/math/Color.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A run of the plain text in one colour: bytes [begin, begin + length) of the stripped text.
struct RichTextSpan {
    uint32_t begin = 0, length = 0;
    bool hasColor = false; ///< false: the label's own colour
    Color color;
    constexpr bool operator==(const RichTextSpan&) const = default;
};

/// Strips the markup of `text` into `plain` and lists its colour runs in `spans` (both cleared
/// first; they keep their capacity). The spans cover `plain` end to end.
void ParseRichText(std::string_view text, std::string& plain, std::vector<RichTextSpan>& spans);

/// Reads "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name; false if it is none of these.
bool ParseHtmlColor(std::string_view text, Color& color);

} // namespace engine
