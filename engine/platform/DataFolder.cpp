#include "engine/platform/DataFolder.h"

#include <cstdlib>

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace engine {

std::string DefaultDataFolder(std::string_view appName) {
#ifdef __ANDROID__
    // Internal storage is already private to the app; the name only keeps our files together.
    if (const char* internal = SDL_AndroidGetInternalStoragePath(); internal && *internal)
        return std::string(internal) + "/" + std::string(appName);
    return {};
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/" + std::string(appName);
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/" + std::string(appName);
    return {};
#endif
}

} // namespace engine
