/*
 * Splits colour-tagged text into plain bytes and spans that say which bytes have which colour.
 * ParseRichText walks the text once: recognised tags are removed, colour tags push or pop a stack,
 * and the rest is appended under the colour on top. The spans follow each other without gaps and
 * count bytes, not characters. ParseHtmlColor reads the value inside a colour tag.
 */
#include "engine/ui/RichText.h"

#include <array>

namespace engine {

namespace {

// Returns -1 for anything but a hex digit, which the caller tests with < 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds only A to Z, so the result does not depend on the locale and other bytes must match
// exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct NamedColor {
    std::string_view name;
    Color color;
};
constexpr std::array<NamedColor, 10> kNames{{
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
}};

} // namespace

// Writes `color` only on success; on false the caller's value is untouched.
bool ParseHtmlColor(std::string_view s, Color& color) {
    // The quotes must match, and the size test keeps a lone quote from counting as both ends.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') {
        s.remove_prefix(1);
        int d[8];
        // Reads at most eight digits, the size of d; a longer string is refused by the length test
        // below.
        for (size_t i = 0; i < s.size() && i < 8; ++i)
            if ((d[i] = HexDigit(s[i])) < 0) return false;
        // In the short form each digit stands for itself doubled: f is 15 * 17 = 255, and 8 is
        // 136, the same as 88.
        if (s.size() == 3) {
            color = {d[0] * 17 / 255.0f, d[1] * 17 / 255.0f, d[2] * 17 / 255.0f, 1};
            return true;
        }
        if (s.size() != 6 && s.size() != 8) return false;
        const float a = s.size() == 8 ? (d[6] * 16 + d[7]) / 255.0f : 1.0f;
        color = {(d[0] * 16 + d[1]) / 255.0f, (d[2] * 16 + d[3]) / 255.0f, (d[4] * 16 + d[5]) / 255.0f, a};
        return true;
    }
    for (const NamedColor& n : kNames)
        if (EqualsNoCase(n.name, s)) {
            color = n.color;
            return true;
        }
    return false;
}

// "a<color=red>b</color>c" gives "abc" and three spans of one byte: no colour, red, no colour. An
// unclosed colour runs to the end of the text.
void ParseRichText(std::string_view text, std::string& plain, std::vector<RichTextSpan>& spans) {
    plain.clear();
    spans.clear();
    constexpr int kMaxDepth = 16;
    std::array<Color, kMaxDepth> stack{};
    int depth = 0;   // colours in force
    // Keeps closing tags paired with their opening ones: after 18 nested colours two are ignored,
    // and the first two closes undo those before the stack is popped.
    int ignored = 0; // pushes past the stack depth, still to be popped

    auto append = [&](std::string_view bytes) {
        const bool hasColor = depth > 0;
        const Color c = hasColor ? stack[depth - 1] : Color{};
        // A new span starts only when the colour changes, so "a<b>b</b>" stays one span.
        if (spans.empty() || spans.back().hasColor != hasColor || (hasColor && !(spans.back().color == c)))
            spans.push_back({static_cast<uint32_t>(plain.size()), 0, hasColor, c});
        plain.append(bytes);
        spans.back().length += static_cast<uint32_t>(bytes.size());
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool consumed = true;
                Color c;
                // At least one character must follow "color=". A value that is not a colour leaves
                // the tag in the text as written.
                if (tag.size() > 6 && EqualsNoCase(tag.substr(0, 6), "color=") &&
                    ParseHtmlColor(tag.substr(6), c)) {
                    if (depth < kMaxDepth)
                        stack[depth++] = c;
                    else
                        ++ignored;
                } else if (EqualsNoCase(tag, "/color")) {
                    // A closing tag with no colour open is removed and has no other effect.
                    if (ignored > 0)
                        --ignored;
                    else if (depth > 0)
                        --depth;
                } else if (EqualsNoCase(tag, "b") || EqualsNoCase(tag, "/b") || EqualsNoCase(tag, "i") ||
                           EqualsNoCase(tag, "/i")) {
                } else {
                    consumed = false;
                }
                // Bold and italic tags get here with nothing done, so they vanish without
                // affecting the spans.
                if (consumed) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Copy the run of ordinary bytes up to the next possible tag in one go.
        size_t next = text.find('<', i + 1);
        // The search began at i + 1, so a '<' that opened no known tag is copied as text and the
        // loop moves on by at least one byte.
        if (next == std::string_view::npos) next = text.size();
        append(text.substr(i, next - i));
        i = next;
    }
}

} // namespace engine
