#pragma once
/// The one place the engine learns where an application may keep its saved data and log.
#include <string>
#include <string_view>

namespace engine {

/// The platform's folder for `appName`'s private data: on Android the app's internal storage
/// (SDL's internal storage path); on desktops $XDG_DATA_HOME/APP, else $HOME/.local/share/APP.
/// Empty when the platform names none (no storage path, neither variable set): callers then
/// ask for an explicit folder rather than guess one relative to the working directory.
std::string DefaultDataFolder(std::string_view appName);

} // namespace engine
