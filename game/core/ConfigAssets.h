#pragma once
/// Reading the configuration assets from their JSON text.
#include "game/core/GameplayParams.h"
#include "game/core/LevelProgression.h"

#include <string>
#include <string_view>

namespace Pobbin::Game {

/// Success, or why an asset could not be read ("<file>: <reason>").
struct [[nodiscard]] ConfigLoadResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

/// Overwrites the fields the text holds; on malformed text or a member of the wrong type
/// nothing changes and the reason names `source`.
ConfigLoadResult ReadGameplayParams(std::string_view text, const std::string& source, GameplayParams& out);
ConfigLoadResult ReadLevelProgression(std::string_view text, const std::string& source,
                                      LevelProgression& out);

/// The same from a resource path ("GameplayParams").
ConfigLoadResult LoadGameplayParams(std::string_view resourcePath, GameplayParams& out);
ConfigLoadResult LoadLevelProgression(std::string_view resourcePath, LevelProgression& out);

/// Members of the asset text that no field reads (misspelt names), as "path: name" lines.
std::vector<std::string> UnknownGameplayParamsKeys(std::string_view text);
std::vector<std::string> UnknownLevelProgressionKeys(std::string_view text);

} // namespace Pobbin::Game
