/*
 * Maps resource names to files below one root folder and reads them whole. The root is chosen
 * once, on first use, from a non-empty environment variable, then the build-time definition, then
 * "content"; SetRoot replaces whichever was chosen. Loading goes through Resolve, whose empty
 * result means refused or not found, and LoadText adds only the error line.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::string& RootStorage() {
    static std::string root = [] {
        if (const char* env = std::getenv("KWIMBO_CONTENT_DIR"); env && *env) return std::string(env);
#ifdef KWIMBO_CONTENT_DIR
        return std::string(KWIMBO_CONTENT_DIR);
#else
        return std::string("content");
#endif
    }();
    return root;
}
} // namespace

void Resources::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}
const std::string& Resources::Root() {
    return RootStorage();
}

std::string Resources::Resolve(std::string_view path) {
    namespace fs = std::filesystem;
    // Resource paths are relative names inside the content folder: refuse anything that
    // would climb out of it.
    fs::path rel(path);
    if (path.empty() || rel.is_absolute()) return {};
    // Checked per path component, so a name such as "a..b" is still accepted.
    for (const auto& part : rel)
        if (part == "..") return {};
    const fs::path base = fs::path(Root()) / rel;
    for (const char* ext : {".json", ".txt", ""}) {
        fs::path p = base;
        // Appends rather than replaces an extension: "v1.2" is tried as "v1.2.json", then
        // "v1.2.txt", then "v1.2".
        p += ext;
        // With an error code, an unreadable path counts as absent instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::optional<std::string> Resources::TryLoadText(std::string_view path) {
    std::string file = Resolve(path);
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto text = TryLoadText(path);
    if (!text) Log::Error("Resource not found: \"" + std::string(path) + "\" (looked in " + Root() + ")");
    return text;
}

} // namespace engine
