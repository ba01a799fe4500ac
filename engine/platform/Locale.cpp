/*
 * Writes and reads numbers with a locale's separators, independent of the C library's locale. Text
 * goes through to_chars and from_chars, which know only '.', and the separators are swapped around
 * them. The current locale is an atomic pointer into a constant table, so readers need no lock and
 * their references stay valid after a change.
 */
#include "engine/platform/Locale.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Each entry holds the name, the decimal separator and the group separator.
constexpr std::array<Locale, 8> kLocales{
    Locale{"en-US", '.', ','}, Locale{"en-GB", '.', ','}, Locale{"de-DE", ',', '.'},
    Locale{"es-ES", ',', '.'}, Locale{"it-IT", ',', '.'}, Locale{"pt-BR", ',', '.'},
    Locale{"nl-NL", ',', '.'}, Locale{"ja-JP", '.', ','},
};

std::atomic<const Locale*> g_current{&kLocales[0]};

template <class T> void AppendFloating(std::string& out, T value, char decimal) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Without a precision, to_chars gives the shortest text that reads back as the same value. No
    // group separators are added: 1234.5 in de-DE becomes "1234,5".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc{}) return;
    const std::size_t start = out.size();
    out.append(buffer, end);
    // Starts at the appended part, so dots already in out stay.
    if (decimal != '.')
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] == '.') out[i] = decimal;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

void Locale::AppendInt(std::string& out, std::int64_t value) const {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc{}) out.append(buffer, end);
}

// Passed on as a float: 0.1f gives "0.1", while widened to double it would give
// "0.10000000149011612".
void Locale::AppendFloat(std::string& out, float value) const {
    AppendFloating(out, value, _decimal);
}

void Locale::AppendDouble(std::string& out, double value) const {
    AppendFloating(out, value, _decimal);
}

bool Locale::TryParseDouble(std::string_view text, double& out) const {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    // Each character adds at most one to the buffer, so this limit keeps n within it.
    if (text.empty() || text.size() > 256) return false;
    // Rewrite into the invariant form from_chars reads: group separators go (only among the
    // integer digits), the decimal separator becomes '.'.
    char buffer[260];
    std::size_t n = 0;
    std::size_t i = 0;
    // from_chars rejects a leading '+', so it is dropped.
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') buffer[n++] = '-';
        ++i;
    }
    bool digits = false;
    bool seenDecimal = false;
    bool seenExponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            buffer[n++] = c;
            digits = true;
        } else if (c == _decimal && !seenDecimal && !seenExponent) {
            buffer[n++] = '.';
            // Group positions are not checked: in de-DE "1.234,5" reads as 1234.5, but "12.5" as
            // 125.
            seenDecimal = true;
        } else if (c == _group && !seenDecimal && !seenExponent && digits) {
            continue;
        } else if ((c == 'e' || c == 'E') && digits && !seenExponent) {
            buffer[n++] = 'e';
            seenExponent = true;
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) buffer[n++] = text[++i];
            // Refuses "1e" and "1e+", which lack exponent digits.
            if (i + 1 >= text.size()) return false;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    double value = 0;
    auto [end, ec] = std::from_chars(buffer, buffer + n, value);
    // Values out of range, such as 1e999, fail here and leave out untouched.
    if (ec != std::errc{} || end != buffer + n) return false;
    out = value;
    return true;
}

const Locale& Locale::Current() {
    return *g_current.load(std::memory_order_acquire);
}

bool Locale::SetCurrent(std::string_view name) {
    const Locale* locale = Find(name);
    if (!locale) return false;
    g_current.store(locale, std::memory_order_release);
    return true;
}

std::vector<std::string_view> Locale::Known() {
    std::vector<std::string_view> names;
    for (const Locale& l : kLocales)
        names.push_back(l.name());
    return names;
}

// Names must match exactly, case included; null if unknown.
const Locale* Locale::Find(std::string_view name) {
    for (const Locale& l : kLocales)
        if (l.name() == name) return &l;
    return nullptr;
}

} // namespace engine
