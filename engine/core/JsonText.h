#pragma once
/// Reading JSON text that comes from outside (content, scripts, stored records) without ever
/// throwing: every failure of the library (malformed text, a number too large for any type,
/// nesting too deep) comes back as a message that says where.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Deeper nesting than any authored file needs; it keeps recursive readers off the stack's end.
inline constexpr int kMaxJsonDepth = 128;

struct JsonTextError {
    std::size_t line = 1;   ///< 1-based
    std::size_t column = 1; ///< 1-based, in bytes
    std::string message;    ///< what went wrong, without the place
    /// "line L, column C: message".
    std::string ToString() const;
};

/// Parses `text` into `out`. False (with `out` left null) if the text is not JSON, holds a
/// number no type can hold, or nests objects and arrays deeper than `maxDepth`.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonTextError& error,
                   int maxDepth = kMaxJsonDepth);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, JsonTextError& error,
                   int maxDepth = kMaxJsonDepth);

} // namespace engine
