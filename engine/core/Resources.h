#pragma once
/// Authored content loaded by resource path ("GameplayParams", "Levels/Level1").
///
/// A path names a file below the content folder without its extension; `.json` and `.txt`
/// are tried in that order. The content folder is `KWIMBO_CONTENT_DIR` from the environment,
/// else the one set with SetRoot, else the source tree's `content/`.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    /// The text of the resource, or nothing (with an error logged naming the path) if absent.
    static std::optional<std::string> LoadText(std::string_view path);
    /// Like LoadText but silent when absent; for optional content.
    static std::optional<std::string> TryLoadText(std::string_view path);
    /// The file a resource path resolves to, or empty if none exists.
    static std::string Resolve(std::string_view path);

    static void SetRoot(std::string root);
    static const std::string& Root();
};

} // namespace engine
