#pragma once
/// The one place the engine learns where an application may keep its saved data and log.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// The platform's folder for `appName`'s private data: on Android the app's internal storage
/// (SDL's internal storage path); on desktops $XDG_DATA_HOME/APP, else $HOME/.local/share/APP.
/// Empty when the platform names none (no storage path, neither variable set): callers then
/// ask for an explicit folder rather than guess one relative to the working directory.
std::string DefaultDataFolder(std::string_view appName);

} // namespace engine

namespace engine {

/// Creates `path` and any missing parents, new ones readable by the owner only, and from then
/// on creates every file of the process owner-only too (the saved data and the log are the
/// player's). An existing folder keeps its permissions. False, with `error` set, if it cannot.
bool PrepareDataFolder(const std::string& path, std::string& error);

/// An exclusive lock on a data folder, held while the object lives and released by the system
/// if the process dies, so one copy of an application works on a folder at a time.
class DataFolderLock {
public:
    /// The lock file inside the folder.
    static constexpr std::string_view kFileName = ".lock";

    enum class Outcome { Locked, HeldElsewhere, Failed };
    /// Takes the lock without waiting. `detail` says why on failure; when another process holds
    /// it, that process's id if it recorded one.
    static Outcome Acquire(const std::string& folder, std::unique_ptr<DataFolderLock>& out, std::string& detail);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd = -1;
};

} // namespace engine
