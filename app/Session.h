#pragma once
/// What one run of the game owns outside the world: the data folder, the log file, the store
/// and the notification service, opened in that order and closed in reverse.
#include "app/CommandLine.h"

#include <memory>
#include <string>

namespace engine {
class Clock;
class KeyValueStore;
class DesktopNotificationService;
} // namespace engine

namespace kwimbo {

class Session {
public:
    /// Opens everything; on failure `error` says what and nothing is left open.
    static std::unique_ptr<Session> Open(const Options& options, const engine::Clock& clock,
                                         std::string& error);
    ~Session();

    engine::KeyValueStore& store() { return *_store; }

private:
    Session() = default;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<engine::DesktopNotificationService> _notifications;
};

} // namespace kwimbo
