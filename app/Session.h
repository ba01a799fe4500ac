#pragma once
/// What one run of the game owns outside the world: the data folder, the log file, the store
/// and the notification service, opened in that order and closed in reverse.
#include "app/CommandLine.h"

#include "engine/storage/StorageResult.h"

#include <memory>
#include <string>

namespace engine {
class Clock;
class KeyValueStore;
class DesktopNotificationService;
class DataFolderLock;
} // namespace engine

namespace kwimbo {

class Session {
public:
    /// Locks the data folder and opens everything; on failure `error` says what, `status` is
    /// the exit status to end with (2 when another copy holds the folder) and nothing is left
    /// open.
    static std::unique_ptr<Session> Open(const Options& options, const engine::Clock& clock,
                                         std::string& error, int& status);
    /// Saves the store a last time and closes everything; the save's outcome. Once only.
    [[nodiscard]] engine::StorageResult Close();
    ~Session();

    engine::KeyValueStore& store() { return *_store; }

private:
    Session() = default;
    std::unique_ptr<engine::DataFolderLock> _lock;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<engine::DesktopNotificationService> _notifications;
};

} // namespace kwimbo
