#pragma once
/// Checks the authored content against the limits the game relies on: the configuration
/// assets read, enough icons, skins, names, levels, points and spawns for every character,
/// every level and character template loads with the component the game expects, and the
/// designers' value ranges hold.
#include <string>
#include <vector>

namespace Pobbin::Game {

struct ContentViolation {
    std::string file;  ///< the file (or resource path when it does not exist)
    std::string field; ///< the field or place inside it; empty for the whole file
    std::string message;
};

/// Validates the content below engine::Resources::Root(). Needs no world: it makes its own to
/// try the templates. Registers the game's component types.
std::vector<ContentViolation> ValidateContent();

/// "file: field: message".
std::string ToString(const ContentViolation& violation);

} // namespace Pobbin::Game
