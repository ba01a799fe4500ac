#include "engine/platform/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// ---------------------------------------------------------------------------------------------
// Preparing and locking

namespace engine {

bool PrepareDataFolder(const std::string& path, std::string& error) {
    // Owner-only for everything created from here on: the folder, the store and its journal,
    // the log and the analytics files.
    ::umask(077);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        error = "cannot create the data folder " + path + ": " + ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(path, ec)) {
        error = "the data folder " + path + " is not a folder";
        return false;
    }
    return true;
}

DataFolderLock::Outcome DataFolderLock::Acquire(const std::string& folder, std::unique_ptr<DataFolderLock>& out,
                                                std::string& detail) {
    const std::string path = folder + "/" + std::string(kFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        detail = "cannot open " + path + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char pid[32] = {};
        const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            detail = n > 0 ? "process " + std::string(pid, static_cast<size_t>(n)) : std::string();
            while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
            return Outcome::HeldElsewhere;
        }
        detail = "cannot lock " + path + ": " + std::strerror(err);
        return Outcome::Failed;
    }
    // Which process holds it, for the message a second copy prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the id the lock still holds; only that message is poorer.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    out.reset(new DataFolderLock(fd));
    return Outcome::Locked;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd); // closing releases the lock
}

} // namespace engine
