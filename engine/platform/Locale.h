#pragma once
/// The device's current locale: how numbers are written and read as text.
///
/// Numbers are written in the shortest form that reads back to the same value
/// (`std::to_chars`), with the locale's decimal separator; no group separators are written.
/// Reading accepts a sign, digits, the locale's group separators, its decimal separator and an
/// exponent. The current locale is "en-US" unless the application picks another at start-up
/// (`--locale`); set it before other threads start, read it anywhere.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Locale {
public:
    /// The locale's name, e.g. "en-US" or "de-DE".
    std::string_view name() const { return _name; }
    char decimalSeparator() const { return _decimal; }
    char groupSeparator() const { return _group; }

    /// Appends the text form of `value` to `out` (no allocation once `out` has room).
    void AppendInt(std::string& out, std::int64_t value) const;
    void AppendFloat(std::string& out, float value) const;
    void AppendDouble(std::string& out, double value) const;
    /// Reads a whole text as a double in this locale's form (surrounding white space allowed);
    /// false, `out` untouched, for anything else.
    bool TryParseDouble(std::string_view text, double& out) const;

    /// The locale in use.
    static const Locale& Current();
    /// Switches the current locale; false (nothing changed) for a name not in Known().
    static bool SetCurrent(std::string_view name);
    /// The names SetCurrent accepts.
    static std::vector<std::string_view> Known();
    /// The locale of that name, or null.
    static const Locale* Find(std::string_view name);

    constexpr Locale(std::string_view name, char decimal, char group)
        : _name(name), _decimal(decimal), _group(group) {}

private:
    std::string_view _name;
    char _decimal;
    char _group;
};

} // namespace engine
