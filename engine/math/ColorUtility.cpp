/*
 * Turns a text into a colour by one of two paths chosen by its first character: '#' leads to hex
 * digits, anything else to a search of the name table. The output is written only once the whole
 * text has been accepted.
 */
#include "engine/math/ColorUtility.h"

#include <cstdint>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgba;
};

// Packed with red in the top byte and alpha in the lowest. Names must be lower case, because the
// comparison folds only the caller's text.
constexpr NamedColor kNames[] = {
    {"red", 0xff0000ff},       {"cyan", 0x00ffffff},    {"blue", 0x0000ffff},   {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff},  {"yellow", 0xffff00ff}, {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff},   {"white", 0xffffffff},   {"silver", 0xc0c0c0ff}, {"grey", 0x808080ff},
    {"black", 0x000000ff},     {"orange", 0xffa500ff},  {"brown", 0xa52a2aff},  {"maroon", 0x800000ff},
    {"green", 0x008000ff},     {"olive", 0x808000ff},   {"navy", 0x000080ff},   {"teal", 0x008080ff},
    {"aqua", 0x00ffffff},      {"magenta", 0xff00ffff},
};

// Returns -1 for a character that is not a hex digit, which makes the parser reject the text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

Color FromRgba(std::uint32_t v) {
    return Color(((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                 (v & 0xFF) / 255.0f);
}

} // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (text.empty()) return false;
    if (text.front() != '#') {
        for (const NamedColor& n : kNames) {
            if (EqualsNoCase(text, n.name)) {
                color = FromRgba(n.rgba);
                return true;
            }
        }
        return false;
    }
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    // Eight entries suffice, because the length check above admits at most eight digits.
    int v[8];
    for (size_t i = 0; i < n; ++i)
        if ((v[i] = HexValue(digits[i])) < 0) return false;
    // Alpha starts at 255, so forms with three channels come out opaque.
    std::uint32_t channels[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    // Multiplying by 17 doubles a digit, as 0xF becomes 0xFF: "#f80" gives 255, 136, 0. The long
    // form joins two digits, so "80" gives 8 * 16 + 0 = 128.
    for (size_t c = 0; c < count; ++c)
        channels[c] = shortForm ? static_cast<std::uint32_t>(v[c] * 17)
                                : static_cast<std::uint32_t>(v[2 * c] * 16 + v[2 * c + 1]);
    color = Color(channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f);
    return true;
}

} // namespace engine
